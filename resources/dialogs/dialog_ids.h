/* The control ids of the dialogs in this folder. Language files name the
   controls by these numbers ("#21", "##11"), so they never change. Read by
   the resource compiler and by the C++ code alike. */
#ifndef ORVICEL_DIALOG_IDS_H
#define ORVICEL_DIALOG_IDS_H

/* The class of the dialogs' push buttons: the program's own ThemeBtn, which
   start-up registers before the first dialog opens. */
#define ORVICEL_PUSH_BUTTON_CLASS "ThemeBtn"

/* SETTINGS: the configuration folders. */
#define IDC_SETTINGS_BROWSE_SETTINGS 11
#define IDC_SETTINGS_BROWSE_TEMPORARY 12
#define IDC_SETTINGS_SETTINGS_FOLDER 21
#define IDC_SETTINGS_TEMPORARY_FOLDER 22
#define IDC_SETTINGS_SETTINGS_LABEL 31
#define IDC_SETTINGS_SETTINGS_NOTE 32
#define IDC_SETTINGS_TEMPORARY_LABEL 33
#define IDC_SETTINGS_TEMPORARY_NOTE 34
#define IDC_SETTINGS_GROUP 41

/* LANGDLG: the language list. */
#define IDC_LANGUAGE_LIST 77

/* 108: "Processing MFT", the progress of the MFT pass. Skip is IDOK,
   Abort IDCANCEL. */
#define IDD_PROCESSING_MFT 108
#define IDC_PROCESSING_MFT_PROGRESS 10
#define IDC_PROCESSING_MFT_TEXT 11
#define IDC_PROCESSING_MFT_ANIMATION 12
#define IDC_PROCESSING_MFT_SECTOR 22

/* 103: the start window. Continue is IDOK, Exit IDCANCEL. */
#define IDD_START_WINDOW 103
#define IDC_START_REFRESH 3
#define IDC_START_OPEN 5
#define IDC_START_TOOLS 6
#define IDC_START_LIST 11
#define IDC_START_WARNING_TITLE 22
#define IDC_START_WARNING_TEXT 23
#define IDC_START_LANGUAGE 33
#define IDC_START_SEARCHING 112
#define IDC_START_TABS 1113

/* 130: the scan mode of a whole disk, with the sector it starts from. */
#define IDD_SCAN_MODE 130
#define IDC_SCAN_MODE_SECTOR 11
#define IDC_SCAN_MODE_MEBIBYTES 12
#define IDC_SCAN_MODE_GIBIBYTES 13
#define IDC_SCAN_MODE_SECTOR_SPIN 21
#define IDC_SCAN_MODE_MEBIBYTES_SPIN 22
#define IDC_SCAN_MODE_GIBIBYTES_SPIN 23
#define IDC_SCAN_MODE_SECTOR_LABEL 31
#define IDC_SCAN_MODE_MEBIBYTES_LABEL 32
#define IDC_SCAN_MODE_GIBIBYTES_LABEL 33
#define IDC_SCAN_MODE_DEEP_DETECT 51
#define IDC_SCAN_MODE_FAST_DETECT 52
#define IDC_SCAN_MODE_RAW 53
#define IDC_SCAN_MODE_RAW_BACKWARD 54
#define IDC_SCAN_MODE_START_GROUP 76
#define IDC_SCAN_MODE_SLIDER 77
#define IDC_SCAN_MODE_TEXT 78

#endif
