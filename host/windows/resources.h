// Identifiers shared by orvane.rc and the code. Windows' screen-saver conventions fix two:
// string 1 is the name the Screen Saver Settings list shows, icon 100 the saver's icon.
#pragma once

#define ORVANE_IDS_DESCRIPTION 1
#define ORVANE_IDI_SAVER 100
#define ORVANE_IDD_SETTINGS 2003
#define ORVANE_IDC_MAX_FPS 2101
