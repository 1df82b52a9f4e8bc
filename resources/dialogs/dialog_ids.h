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
#define IDC_START_HELP 34
#define IDC_START_ABOUT 35
#define IDC_START_REVIEW 36
#define IDC_START_RECYCLE_BIN 37
#define IDC_START_STATUS 40
#define IDC_START_SEARCHING 112
#define IDC_START_WARNING_ICON 1312
#define IDC_START_WARNING_TITLE_ICON 1313
#define IDC_START_SPINNER 1314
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

/* 110: the display filter, beside the explorer. Refresh is IDOK; Escape
   (IDCANCEL) hides it. The seven colour swatches and the two context menus
   are made at run time. */
#define IDD_DISPLAY_FILTER 110
#define IDC_FILTER_OVERWRITTEN 11
#define IDC_FILTER_LIKELY_OVERWRITTEN 12
#define IDC_FILTER_ENCRYPTED 13
#define IDC_FILTER_COMPRESSED 14
#define IDC_FILTER_DELETED 15
#define IDC_FILTER_EXISTING 16
#define IDC_FILTER_FILES 17
#define IDC_FILTER_FOLDERS 18
#define IDC_FILTER_ANY_FILE 21
#define IDC_FILTER_GRAPHIC 22
#define IDC_FILTER_AUDIO 23
#define IDC_FILTER_VIDEO 24
#define IDC_FILTER_OFFICE 25
#define IDC_FILTER_SYSTEM 26
#define IDC_FILTER_AUTO_REFRESH 31
#define IDC_FILTER_MASK 333
#define IDC_FILTER_METAFILES 999
#define IDC_FILTER_SWATCH_DELETED 911
#define IDC_FILTER_SWATCH_EXISTING 912
#define IDC_FILTER_SWATCH_OVERWRITTEN 913
#define IDC_FILTER_SWATCH_NOT_DETECTED 914
#define IDC_FILTER_SWATCH_ENCRYPTED 915
#define IDC_FILTER_SWATCH_COMPRESSED 916
#define IDC_FILTER_SWATCH_SPECIAL 917
#define IDM_FILTER_CHANGE_COLOR 329
#define IDM_FILTER_RESTORE_COLOR 330
#define IDM_FILTER_RESTORE_ALL_COLORS 331

/* 105: "Select output path", the recovery's output folder. OK is IDOK,
   Cancel IDCANCEL. */
#define IDD_OUTPUT_PATH 105
#define IDC_OUTPUT_PATH_BROWSE 3
#define IDC_OUTPUT_PATH_GROUP 10
#define IDC_OUTPUT_PATH_FOLDER 11
#define IDC_OUTPUT_PATH_EXPLORE_AFTER 33
#define IDC_OUTPUT_PATH_BLOCK_DUPLICATES 34

/* 104: "Preparing to recovery", the recovery's statistics. Abort is
   IDCANCEL. */
#define IDD_PREPARING 104
#define IDC_PREPARING_STATISTICS_GROUP 11
#define IDC_PREPARING_PROGRESS_GROUP 12
#define IDC_PREPARING_STATISTICS 70
#define IDC_PREPARING_PROGRESS 77

/* 106: "Saving data...", the recovery's progress. Abort is IDCANCEL. */
#define IDD_SAVING 106
#define IDC_SAVING_SKIP 3
#define IDC_SAVING_FILE_GROUP 20
#define IDC_SAVING_FILE_NAME 21
#define IDC_SAVING_ELAPSED 25
#define IDC_SAVING_TOTAL_GROUP 30
#define IDC_SAVING_FILE_PROGRESS 51
#define IDC_SAVING_TOTAL_PROGRESS 52
#define IDC_SAVING_ANIMATION 77

/* 107: "Advanced drive settings", how a drive is mounted and scanned. The
   two pairs of radio buttons (11, 12) and (13, 14) are groups of their
   own. */
#define IDD_DRIVE_SETTINGS 107
#define IDC_DRIVE_UNTOUCHED 11
#define IDC_DRIVE_ANOTHER_SYSTEM 12
#define IDC_DRIVE_DAMAGED 13
#define IDC_DRIVE_REVERSE_MODE 14
#define IDC_DRIVE_ICON 17
#define IDC_DRIVE_FILE_SYSTEM 21
#define IDC_DRIVE_CLUSTER_SIZE 22
#define IDC_DRIVE_FAT_COPY 23
#define IDC_DRIVE_FILE_SYSTEM_GROUP 31
#define IDC_DRIVE_OPTIONS_GROUP 32
#define IDC_DRIVE_RAW_ANALYSIS 51
#define IDC_DRIVE_CLUSTER_SIZE_LABEL 91
#define IDC_DRIVE_FAT_COPY_LABEL 92
#define IDC_DRIVE_FILE_SYSTEM_LABEL 93

/* MOUNTNTFSDLG: an NTFS volume placed by hand on a listed drive. */
#define IDC_MOUNT_NTFS_MAX 3
#define IDC_MOUNT_NTFS_DRIVE 11
#define IDC_MOUNT_NTFS_START 12
#define IDC_MOUNT_NTFS_COUNT 13
#define IDC_MOUNT_NTFS_CLUSTER_SIZE 21
#define IDC_MOUNT_NTFS_RAW_ANALYSIS 51
#define IDC_MOUNT_NTFS_DRIVE_LABEL 91
#define IDC_MOUNT_NTFS_START_LABEL 92
#define IDC_MOUNT_NTFS_COUNT_LABEL 93
#define IDC_MOUNT_NTFS_CLUSTER_SIZE_LABEL 94

/* DLGLOG: the explorer's position log. */
#define IDC_POSITION_LOG_LIST 11

/* SAVINGIMAGEDLG: "Saving image", the imaging job's progress, counters,
   skip settings and event log. Abort is IDCANCEL. */
#define IDC_IMAGING_PAUSE 3
#define IDC_IMAGING_MORE 4
#define IDC_IMAGING_SOURCE 11
#define IDC_IMAGING_SECTOR 12
#define IDC_IMAGING_READ_ERRORS 13
#define IDC_IMAGING_SKIPPED 14
#define IDC_IMAGING_SKIP_LENGTH 24
#define IDC_IMAGING_SKIP_SPIN 31
#define IDC_IMAGING_SKIP_ONCE 34
#define IDC_IMAGING_SKIP_CYCLIC 35
#define IDC_IMAGING_SKIP_DOUBLING 36
#define IDC_IMAGING_SKIP_LABEL 41
#define IDC_IMAGING_SKIP_UNIT 42
#define IDC_IMAGING_SKIPPING 44
#define IDC_IMAGING_PROGRESS 77
#define IDC_IMAGING_LOG 88
#define IDC_IMAGING_SKIP_GROUP 99
#define IDM_IMAGING_SAVE_LOG 1001

// ABOUT: the program's picture, its version and the product's web page.
#define IDC_ABOUT_LINK 7
#define IDC_ABOUT_TITLE 11
#define IDC_ABOUT_PICTURE 77
#define IDC_ABOUT_VERSION 151

/* PARTITIONSCANDLG: the partition search's progress. Close is IDCANCEL. */
#define IDC_PARTITION_SEARCH_NEXT 3
#define IDC_PARTITION_SEARCH_PAUSE 4
#define IDC_PARTITION_SEARCH_SAVE 5
#define IDC_PARTITION_SEARCH_LOG 70
#define IDC_PARTITION_SEARCH_PROGRESS 77
#define IDC_PARTITION_SEARCH_STATUS 999

/* SUBPARTDLG: the found partitions. Open is IDOK, Back IDCANCEL; Repair
   shows only where the program offers it. */
#define IDC_FOUND_PARTITIONS_SETTINGS 4
#define IDC_FOUND_PARTITIONS_REPAIR 6
#define IDC_FOUND_PARTITIONS_LIST 11
#define IDM_FOUND_PARTITIONS_OPEN 203

/* PARTITIONFIXDLG: the partition repair. Close is IDCANCEL. */
#define IDC_PARTITION_FIX_MAKE_BACKUP 3
#define IDC_PARTITION_FIX_DETAILS 5
#define IDC_PARTITION_FIX_LIST 11
#define IDC_PARTITION_FIX_PLAN 12
#define IDC_PARTITION_FIX_BACKUP_PATH 13
#define IDC_PARTITION_FIX_RESTORE 44
#define IDM_PARTITION_FIX_CREATE_IMAGE 204

/* FIXDETAILS: the repair's rows with their check boxes; OK and Cancel. */
#define IDC_FIX_DETAILS_TREE 99

/* CHOOSEDISKDLG: identical disks, one to pick. */
#define IDC_CHOOSE_DISK_LIST 11
#define IDC_CHOOSE_DISK_GROUP 12

/* HEXVIEW: the hex view of one entry, its menu and status bar. */
#define IDM_HEX_VIEW 243
#define IDC_HEX_VIEW_LIST 100
#define IDC_HEX_VIEW_STATUS 777

#endif
