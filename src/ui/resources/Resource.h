#pragma once
// Resource ids of Orbelshutter.exe (shared by the resource script and the code).
#define IDI_ORBELSHUTTER 1
