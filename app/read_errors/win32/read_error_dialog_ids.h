/* The templates and control ids of the read-error and device-wait dialogs.
   Language files name the controls by these numbers, so they never change.
   Read by the resource compiler and by the C++ code alike. */
#ifndef ORVICEL_READ_ERROR_DIALOG_IDS_H
#define ORVICEL_READ_ERROR_DIALOG_IDS_H

#define IDC_READ_ERROR_NEXT 1
#define IDC_READ_ERROR_EXIT 3
#define IDC_READ_ERROR_SKIP 4
#define IDC_READ_ERROR_ICON 7
#define IDC_READ_ERROR_TITLE 11
#define IDC_READ_ERROR_SECTOR_LABEL 12
#define IDC_READ_ERROR_CODE_LABEL 13
#define IDC_READ_ERROR_COUNT_LABEL 14
#define IDC_READ_ERROR_SECTOR 21
#define IDC_READ_ERROR_CODE 22
#define IDC_READ_ERROR_COUNT 23
#define IDC_READ_ERROR_DEVICE 999

#define IDC_DEVICE_WAIT_TEXT 22
#define IDC_DEVICE_WAIT_GROUP 77
#define IDC_DEVICE_WAIT_PROGRESS 111

#endif
