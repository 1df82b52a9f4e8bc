// Audio and video: sound files, movie containers and streams, and the Flash
// files that carry both.
#pragma once

#include <array>

#include "carving/dispatch/head_checks.h"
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

// The audio and video rows, placed in the catalogue by their leading numbers. Several rows begin
// with the same two bytes and are told apart only by their head checks: 0x52 0x49 leads rows 47,
// 48 and 49, 0x1A 0x45 rows 38 and 207, and 0x00 0x00 rows 41, 42 and 156. sharingCounterOf makes
// a row count under another type's counter, which the catalogue requires to count in its own. The
// MP3 rows 60, 61 and 62 share one pre-check and analyser, and row 61 lists no signature.
inline constexpr std::array audioVideoTypes{
    pendingType(1, ".amr", "AMR", 52'428'800, "Adaptive Multi-Rate Audio").signedBy(beginningWith<"#!AMR">()),
    pendingType(13, ".ape", "APE", 104'857'600, "Monkey's Audio").signedBy(beginningWith<"MAC \x96">()),
    pendingType(14, ".flac", "FLAC", 104'857'600, "Free Lossless Audio Codec").finishedBy(&finishFlac).signedBy(beginningWith<"fLaC">()),
    analysedType(38, ".mkv", "MKV", "Matroska Video").analysedBy(&analyseMatroska).signedBy(onFirstBytes(0x1A, 0x45, &head_check::matroskaVideo)),
    analysedType(40, ".mts", "MTS", "AVCHD Video").analysedBy(&analyseMpegTs).skippingWalkedBody().signedBy(beginningWith<"\x47\x40\x11\x10\x00\x42\xF0\x25\x00\x01\xC1\x00\x00\xFF\x01\xFF">()),
    analysedType(41, ".mpg", "MPG", "MPEG Video").sharingCounterOf(raw_type::mpgPack).analysedBy(&analyseMpegPsEnd).skippingWalkedBody().signedBy(onFirstBytes(0x00, 0x00, &head_check::mpegProgramEnd)),
    analysedType(42, ".mpg", "MPG", "MPEG Video").analysedBy(&analyseMpegPs).skippingWalkedBody().signedBy(onFirstBytes(0x00, 0x00, &head_check::mpegPack)),
    analysedType(45, ".swf", "SWF", "Compressed Flash Movie").sharingCounterOf(raw_type::swf).analysedBy(&analyseSwf).signedBy(beginningWith<"CWS">()),
    analysedType(46, ".swf", "SWF", "Flash Movie").analysedBy(&analyseSwf).signedBy(beginningWith<"FWS">()),
    analysedType(47, ".dat", "DAT", "Video CD Data").analysedBy(&analyseCdxa).signedBy(onFirstBytes(0x52, 0x49, &head_check::videoCdTrack)),
    analysedType(48, ".avi", "AVI", "Audio Video Interleave").analysedBy(&analyseAvi).signedBy(onFirstBytes(0x52, 0x49, &head_check::aviVideo)),
    analysedType(49, ".wav", "WAV", "Waveform Audio").analysedBy(&analyseWav).signedBy(onFirstBytes(0x52, 0x49, &head_check::waveSound)),
    analysedType(60, ".mp3", "MP3", "MPEG Audio Layer III").sharingCounterOf(raw_type::mp3Id3).preCheckedBy(&isMp3Start).analysedBy(&analyseMp3).skippingWalkedBody().signedBy(onFirstBytes(0xFF, 0xFA), onFirstBytes(0xFF, 0xFB)),
    analysedType(61, ".mp3", "MP3", "MPEG Audio Layer III").sharingCounterOf(raw_type::mp3Id3).preCheckedBy(&isMp3Start).analysedBy(&analyseMp3).skippingWalkedBody(),
    analysedType(62, ".mp3", "MP3", "MPEG Audio Layer III").preCheckedBy(&isMp3Start).analysedBy(&analyseMp3).skippingWalkedBody().signedBy(onFirstBytes(0x49, 0x44, &head_check::id3Tag)),
    analysedType(80, ".3gp", "3GP", "3GPP Multimedia").analysedBy(&analyseIsoMedia),
    analysedType(81, ".mov", "MOV", "QuickTime Movie").madeBy("QuickTime").analysedBy(&analyseIsoMedia),
    analysedType(82, ".mp4", "MP4", "MPEG-4 Video").analysedBy(&analyseIsoMedia),
    outcomeType(87, ".fla", "FLA", "Flash Authoring File").madeBy("Animate"),
    analysedType(154, ".ts", "TS", "MPEG Transport Stream").analysedBy(&analyseMpegTs),
    analysedType(155, ".mxf", "MXF", "Material Exchange Format").analysedBy(&analyseMxf).skippingWalkedBody().signedBy(beginningWith<"\x06\x0E\x2B\x34">()),
    pendingType(156, ".mpg", "MPG", 134'217'728, "MPEG Video").sharingCounterOf(raw_type::mpgPack).skippingWalkedBody().signedBy(onFirstBytes(0x00, 0x00, &head_check::mpegSequence)),
    pendingType(175, ".m2ts", "M2TS", 524'288'000, "Blu-ray Transport Stream").skippingWalkedBody(),
    analysedType(189, ".crm", "CRM", "Canon RAW Movie").analysedBy(&analyseIsoMedia),
    analysedType(196, ".aiff", "AIFF", "Audio Interchange File").analysedBy(&analyseAiff).signedBy(onFirstBytes(0x46, 0x4F, &head_check::aiffSound)),
    analysedType(197, ".au", "AU", "Sun Audio").analysedBy(&analyseAu).signedBy(beginningWith<".snd">()),
    pendingType(198, ".aup3", "AUP3", 5'242'880, "Audacity Project").madeBy("Audacity").signedBy(onFirstBytes(0x53, 0x51, &head_check::audacityProject)),
    analysedType(207, ".webm", "WEBM", "WebM Video").analysedBy(&analyseMatroska).signedBy(onFirstBytes(0x1A, 0x45, &head_check::webmVideo)),
    outcomeType(219, ".insv.mp4", "INSV.MP4", "Insta360 Video"),
    outcomeType(220, ".insv", "INSV", "Insta360 Video"),
    outcomeType(221, ".360", "360", "GoPro 360 Video"),
    outcomeType(222, ".3G2", "3G2", "3GPP2 Multimedia"),
    analysedType(231, ".f4v", "F4V", "Flash MP4 Video").analysedBy(&analyseIsoMedia),
    analysedType(232, ".flv", "FLV", "Flash Video").analysedBy(&analyseFlv).signedBy(onFirstBytes(0x46, 0x4C, &head_check::flashVideo)),
    analysedType(241, ".m4a", "M4A", "MPEG-4 Audio").analysedBy(&analyseIsoMedia),
    analysedType(242, ".aac", "AAC", "Advanced Audio Coding Stream").analysedBy(&analyseAac).skippingWalkedBody().signedBy(onFirstBytes(0xFF, 0xF1, &head_check::adtsStream)),
    analysedType(244, ".ogg", "OGG", "Ogg Media").analysedBy(&analyseOgg).skippingWalkedBody().signedBy(beginningWith<"OggS">()),
    analysedType(250, ".asf", "ASF", "Advanced Systems Format").analysedBy(&analyseAsf).signedBy(beginningWith<"\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C">()),
    outcomeType(251, ".wmv", "WMV", "Windows Media Video"),
    outcomeType(252, ".wma", "WMA", "Windows Media Audio"),
    analysedType(276, ".nev", "NEV", "Nikon RAW Video").analysedBy(&analyseIsoMedia),
    analysedType(285, ".r3d", "R3D", "RED RAW Video").analysedBy(&analyseR3d),
    analysedType(287, ".braw", "BRAW", "Blackmagic RAW Video").analysedBy(&analyseBraw),
};

}  // namespace orvicel::raw_types
