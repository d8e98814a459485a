#pragma once
// The handle owners stand in shared/win32/Handles.h, below both the program and imgctl.dll.
#include "shared/win32/Handles.h"
