#pragma once

// The program's icon group, which the window class shows.
#define IDI_APP_ICON 101
