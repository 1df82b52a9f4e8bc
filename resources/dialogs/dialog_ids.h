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

/* FREEDLG: the wait window of session saves and loads. */
#define IDC_FREEING_ANIMATION 12
#define IDC_FREEING_STATUS 31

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

#endif
