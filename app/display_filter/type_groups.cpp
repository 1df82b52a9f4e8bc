/*
 * Keeps one fixed mask list for each type group, indexed by the TypeGroup value. Each group's
 * tooltip is derived from its list by dropping the "*." prefixes and capitalizing the letters.
 */
#include "app/display_filter/type_groups.h"

#include <array>

namespace orvicel {
namespace {

// The entries follow TypeGroup's order: anyFile, graphic, audio, video, office, system. Some
// extensions, such as *.mod, *.rm and *.r3d, appear in two groups.
constexpr std::array<std::u16string_view, typeGroupCount> groupMasks{
    u"*",
    u"*.jpg, *.jpeg, *.png, *.gif, *.bmp, *.tif, *.tiff, *.webp, *.heif, *.heic, *.avif, *.psd, *.xcf, *.ora, "
    u"*.kra, *.ai, *.eps, *.cdr, *.svg, *.ico, *.cur, *.ani, *.icns, *.dds, *.tga, *.pcx, *.raw, *.cr2, *.crw, "
    u"*.nef, *.nrw, *.arw, *.srf, *.sr2, *.orf, *.rw2, *.raf, *.pef, *.dng, *.mos, *.mef, *.3fr, *.kdc, *.erf, "
    u"*.mrw, *.x3f, *.rwl, *.srw, *.bay, *.iiq, *.r3d, *.cap, *.fff, *.exr, *.hdr, *.pic, *.jxr, *.hdp, *.wdp, "
    u"*.iff, *.lbm, *.pbm, *.pgm, *.ppm, *.pnm, *.sgi, *.rgb, *.rgba, *.bw, *.ras, *.sun, *.xpm, *.xbm, *.bpg, "
    u"*.qoi, *.flif, *.sketch, *.fig, *.emf, *.wmf, *.af",
    u"*.mp3, *.wav, *.wma, *.aac, *.m4a, *.mp4a, *.ogg, *.oga, *.flac, *.alac, *.ape, *.ofr, *.ofs, *.wv, *.tta, "
    u"*.opus, *.spx, *.gsm, *.ra, *.rm, *.amr, *.awb, *.mid, *.midi, *.rmi, *.kar, *.aiff, *.aif, *.aifc, *.au, "
    u"*.snd, *.caf, *.dts, *.ac3, *.eac3, *.mka, *.m3u, *.pls, *.s3m, *.xm, *.mod, *.it, *.umx, *.voc, *.vqf, "
    u"*.shn, *.dsf, *.dff, *.mogg, *.adx, *.at3, *.xma, *.sd2, *.sf2, *.sfz",
    u"*.mp4, *.avi, *.mkv, *.mov, *.wmv, *.webm, *.mpg, *.mpeg, *.flv, *.m2ts, *.mts, *.ts, *.vob, *.3gp, *.m4v, "
    u"*.divx, *.xvid, *.ogv, *.ogm, *.asf, *.dv, *.r3d, *.mxf, *.h264, *.h265, *.hevc, *.vp8, *.vp9, *.av1, "
    u"*.rm, *.rmvb, *.f4v, *.swf, *.tod, *.trp, *.dat, *.nut, *.amv, *.yuv, *.mpv, *.qt, *.fli, *.flc, *.braw",
    u"*.doc, *.docx, *.dot, *.dotx, *.rtf, *.odt, *.ott, *.sxw, *.stw, *.wpd, *.wps, *.xml, *.txt, *.csv, *.pdf, "
    u"*.ppt, *.pptx, *.pps, *.ppsx, *.pot, *.potx, *.odp, *.otp, *.sxi, *.sti, *.xls, *.xlsx, *.xlt, *.xltx, "
    u"*.ods, *.ots, *.sxc, *.stc, *.html, *.htm, *.xhtml, *.md, *.tex, *.epub, *.chm, *.ps, *.rtfd, *.abw, "
    u"*.sdw, *.uot, *.uof, *.fodt, *.fodp, *.fods, *.fodg, *.mdb, *.accdb, *.odb",
    u"*.exe, *.com, *.bat, *.cmd, *.msi, *.msp, *.scr, *.pif, *.gadget, *.dll, *.drv, *.sys, *.ocx, *.cpl, *.ax, "
    u"*.efi, *.vxd, *.fon, *.ttf, *.otf, *.bpl, *.dpl, *.mui, *.tlb, *.olb, *.acm, *.mod, *.386, *.prx, *.sdb, "
    u"*.cat, *.inf, *.reg, *.ini, *.cfg, *.conf, *.cnf, *.yaml, *.yml, *.json, *.plist, *.sh, *.bash, *.zsh, "
    u"*.ksh, *.csh, *.tcsh, *.service, *.socket, *.target, *.mount, *.desktop, *.run, *.bin, *.so, *.a, *.ko, "
    u"*.dylib, *.bundle, *.pkg, *.deb, *.rpm, *.log",
};

// Only ASCII a to z are raised; digits and all other units pass through, so "3fr" becomes "3FR".
char16_t asciiUpper(char16_t unit) { return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 32) : unit; }

}  // namespace

// The cast index needs `group` to be a valid TypeGroup; any other value reads past the array.
std::u16string_view typeGroupMasks(TypeGroup group) { return groupMasks[static_cast<std::size_t>(group)]; }

std::u16string typeGroupTooltip(TypeGroup group) {
  // The loop would leave the bare "*" as "*", so the Any file tip is given as "*.*" instead.
  if (group == TypeGroup::anyFile) return u"*.*";
  // The masks without their "*." in capitals, keeping the list's ", ".
  std::u16string tip;
  const std::u16string_view masks = typeGroupMasks(group);
  for (std::size_t i = 0; i < masks.size(); ++i) {
    // On "*." the index steps once here and once in the loop, so both units are skipped: "*.jpg,
    // *.jpeg" becomes "JPG, JPEG".
    if (masks.substr(i, 2) == u"*.") {
      ++i;
      continue;
    }
    tip.push_back(asciiUpper(masks[i]));
  }
  return tip;
}

}  // namespace orvicel
