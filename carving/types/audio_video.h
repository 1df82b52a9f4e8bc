// Audio and video: sound files, movie containers and streams, and the Flash
// files that carry both.
#pragma once

#include <array>

#include "carving/formats/audio_video/aac.h"
#include "carving/formats/audio_video/asf.h"
#include "carving/formats/audio_video/camera_video.h"
#include "carving/formats/audio_video/flac_tags.h"
#include "carving/formats/audio_video/flv.h"
#include "carving/formats/audio_video/iso_media.h"
#include "carving/formats/audio_video/matroska.h"
#include "carving/formats/audio_video/mp3.h"
#include "carving/formats/audio_video/mpeg_ps.h"
#include "carving/formats/audio_video/mpeg_ts.h"
#include "carving/formats/audio_video/mxf.h"
#include "carving/formats/audio_video/ogg.h"
#include "carving/formats/audio_video/riff.h"
#include "carving/formats/audio_video/sized_sound.h"
#include "carving/formats/programs/flash_movie.h"
#include "carving/types/raw_file_type.h"
#include "carving/types/type_indexes.h"

namespace orvicel::raw_types {

inline constexpr std::array audioVideoTypes{
    pendingType(1, ".amr", "AMR", 52'428'800, "Adaptive Multi-Rate Audio"),
    pendingType(13, ".ape", "APE", 104'857'600, "Monkey's Audio"),
    pendingType(14, ".flac", "FLAC", 104'857'600, "Free Lossless Audio Codec").finishedBy(&finishFlac),
    analysedType(38, ".mkv", "MKV", "Matroska Video").analysedBy(&analyseMatroska),
    analysedType(40, ".mts", "MTS", "AVCHD Video").analysedBy(&analyseMpegTs).skippingWalkedBody(),
    analysedType(41, ".mpg", "MPG", "MPEG Video").sharingCounterOf(raw_type::mpgPack).analysedBy(&analyseMpegPsEnd).skippingWalkedBody(),
    analysedType(42, ".mpg", "MPG", "MPEG Video").analysedBy(&analyseMpegPs).skippingWalkedBody(),
    analysedType(45, ".swf", "SWF", "Compressed Flash Movie").sharingCounterOf(raw_type::swf).analysedBy(&analyseSwf),
    analysedType(46, ".swf", "SWF", "Flash Movie").analysedBy(&analyseSwf),
    analysedType(47, ".dat", "DAT", "Video CD Data").analysedBy(&analyseCdxa),
    analysedType(48, ".avi", "AVI", "Audio Video Interleave").analysedBy(&analyseAvi),
    analysedType(49, ".wav", "WAV", "Waveform Audio").analysedBy(&analyseWav),
    analysedType(60, ".mp3", "MP3", "MPEG Audio Layer III").sharingCounterOf(raw_type::mp3Id3).preCheckedBy(&isMp3Start).analysedBy(&analyseMp3).skippingWalkedBody(),
    analysedType(61, ".mp3", "MP3", "MPEG Audio Layer III").sharingCounterOf(raw_type::mp3Id3).preCheckedBy(&isMp3Start).analysedBy(&analyseMp3).skippingWalkedBody(),
    analysedType(62, ".mp3", "MP3", "MPEG Audio Layer III").preCheckedBy(&isMp3Start).analysedBy(&analyseMp3).skippingWalkedBody(),
    analysedType(80, ".3gp", "3GP", "3GPP Multimedia").analysedBy(&analyseIsoMedia),
    analysedType(81, ".mov", "MOV", "QuickTime Movie").madeBy("QuickTime").analysedBy(&analyseIsoMedia),
    analysedType(82, ".mp4", "MP4", "MPEG-4 Video").analysedBy(&analyseIsoMedia),
    outcomeType(87, ".fla", "FLA", "Flash Authoring File").madeBy("Animate"),
    analysedType(154, ".ts", "TS", "MPEG Transport Stream").analysedBy(&analyseMpegTs),
    analysedType(155, ".mxf", "MXF", "Material Exchange Format").analysedBy(&analyseMxf).skippingWalkedBody(),
    pendingType(156, ".mpg", "MPG", 134'217'728, "MPEG Video").sharingCounterOf(raw_type::mpgPack).skippingWalkedBody(),
    pendingType(175, ".m2ts", "M2TS", 524'288'000, "Blu-ray Transport Stream").skippingWalkedBody(),
    analysedType(189, ".crm", "CRM", "Canon RAW Movie").analysedBy(&analyseIsoMedia),
    analysedType(196, ".aiff", "AIFF", "Audio Interchange File").analysedBy(&analyseAiff),
    analysedType(197, ".au", "AU", "Sun Audio").analysedBy(&analyseAu),
    pendingType(198, ".aup3", "AUP3", 5'242'880, "Audacity Project").madeBy("Audacity"),
    analysedType(207, ".webm", "WEBM", "WebM Video").analysedBy(&analyseMatroska),
    outcomeType(219, ".insv.mp4", "INSV.MP4", "Insta360 Video"),
    outcomeType(220, ".insv", "INSV", "Insta360 Video"),
    outcomeType(221, ".360", "360", "GoPro 360 Video"),
    outcomeType(222, ".3G2", "3G2", "3GPP2 Multimedia"),
    analysedType(231, ".f4v", "F4V", "Flash MP4 Video").analysedBy(&analyseIsoMedia),
    analysedType(232, ".flv", "FLV", "Flash Video").analysedBy(&analyseFlv),
    analysedType(241, ".m4a", "M4A", "MPEG-4 Audio").analysedBy(&analyseIsoMedia),
    analysedType(242, ".aac", "AAC", "Advanced Audio Coding Stream").analysedBy(&analyseAac).skippingWalkedBody(),
    analysedType(244, ".ogg", "OGG", "Ogg Media").analysedBy(&analyseOgg).skippingWalkedBody(),
    analysedType(250, ".asf", "ASF", "Advanced Systems Format").analysedBy(&analyseAsf),
    outcomeType(251, ".wmv", "WMV", "Windows Media Video"),
    outcomeType(252, ".wma", "WMA", "Windows Media Audio"),
    analysedType(276, ".nev", "NEV", "Nikon RAW Video").analysedBy(&analyseIsoMedia),
    analysedType(285, ".r3d", "R3D", "RED RAW Video").analysedBy(&analyseR3d),
    analysedType(287, ".braw", "BRAW", "Blackmagic RAW Video").analysedBy(&analyseBraw),
};

}  // namespace orvicel::raw_types
