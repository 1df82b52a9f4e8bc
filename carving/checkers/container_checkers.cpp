// Checkers for files inside containers: ZIP packages told apart by a member
// name near their start, CD images by their volume descriptor, and the
// types whose end the caller confirms (content_checker.h, EndPattern).
#include <string_view>

#include "carving/checkers/checker_bytes.h"
#include "carving/checkers/content_checker.h"

namespace orvicel {
namespace {

using namespace std::string_view_literals;
using checker_bytes::containsIn;
using checker_bytes::has;
using checker_bytes::size32;
using checker_bytes::u32At;
using In = const CheckerInput&;

// A ZIP package whose first local header names `member` within the range.
template <std::size_t Offset, std::size_t Length>
bool zipWith(In in, std::string_view member) {
  return has(in, 0, "PK") && containsIn(in, Offset, Length, member);
}

constexpr CheckerRow containerRows[] = {
    {{"3MF"}, {[](In in) { return zipWith<0, 512>(in, "[Content_Types].xml") && containsIn(in, 32, 1024, "Metadata/thumbnail"); }}},
    {{"APK"}, {[](In in) { return zipWith<16, 128>(in, "AndroidManifest.xml"); }}},
    {{"XLSX", "PPTX", "DOCX"}, {[](In in) { return zipWith<0, 512>(in, "[Content_Types].xml"); }}},
    {{"EPUB"}, {[](In in) { return zipWith<16, 64>(in, "/epub"); }}},
    {{"F3D"}, {[](In in) { return zipWith<0, 128>(in, "[Active]"); }}},
    {{"GP"}, {[](In in) { return zipWith<0, 128>(in, "Content/BinaryStylesheet"); }}},
    {{"IPA"}, {[](In in) { return zipWith<64, 256>(in, ".app/"); }}},
    {{"LOTTIE"}, {[](In in) { return zipWith<16, 64>(in, "manifest.json"); }}},
    {{"MUSX"}, {[](In in) { return zipWith<16, 64>(in, "vnd.makemusic"); }}},
    {{"NUPKG"}, {[](In in) { return zipWith<64, 384>(in, ".nuspec"); }}},
    {{"USDZ"}, {[](In in) { return zipWith<0, 128>(in, "PXR-USDC"); }}},

    // The primary volume descriptor: type, "CD001", version 1, a zero byte.
    {{"ISO"}, {[](In in) { return has(in, 2, "D001\x01\x00"sv); }, EndPattern::none, HeadPlace::isoDescriptor}},

    {{"3DS"}, {[](In in) { return has(in, 0, "MM") && u32At(in, 2) == size32(in); }, EndPattern::threeDs}},
    {{"JPG"}, {[](In in) { return has(in, 0, "\xFF\xD8\xFF"sv); }, EndPattern::jpeg}},
    {{"PDF"}, {[](In in) { return has(in, 0, "%PDF"); }, EndPattern::pdf}},
    {{"RTF"}, {[](In in) { return has(in, 0, "{\\rt"); }, EndPattern::rtf}},
};

}  // namespace

std::span<const CheckerRow> containerCheckers() { return containerRows; }

}  // namespace orvicel
