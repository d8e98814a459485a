#pragma once
// Resource ids of gamesim.exe (shared by its resource script and the window's code).
#define IDI_GAMESIM 1
