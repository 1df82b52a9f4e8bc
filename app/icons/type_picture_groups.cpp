/*
 * Maps an exact extension to a picture group through a fixed table, and a group to the resource
 * name of its picture. Several extensions can share one group, so group numbers, not extensions,
 * index the resources.
 */
#include "app/icons/type_picture_groups.h"

#include <algorithm>
#include <array>

namespace orvicel {

namespace {

struct GroupMember {
  std::string_view extension;
  std::size_t group;
};

// Groups in their picture order; the certificate formats share one picture.
constexpr std::array<GroupMember, 19> members{{
    {"lnk", 0}, {"cat", 1}, {"grp", 2}, {"url", 3}, {"vbe", 4}, {"shs", 5}, {"wsf", 6},
    {"wsh", 7}, {"jse", 8}, {"pif", 9}, {"cer", 10}, {"der", 10}, {"pfx", 10}, {"crt", 10},
    {"p7b", 10}, {"xml", 11}, {"vbs", 12}, {"js", 13}, {"chm", 14},
}};

// Indexed by group number: entry n is the picture of every extension whose group is n.
constexpr std::array<const wchar_t*, typePictureGroupCount> resources{
    L"TYPE_LNK", L"TYPE_CAT", L"TYPE_GRP", L"TYPE_URL", L"TYPE_VBE", L"TYPE_SHS", L"TYPE_WSF", L"TYPE_WSH",
    L"TYPE_JSE", L"TYPE_PIF", L"TYPE_CER", L"TYPE_XML", L"TYPE_VBS", L"TYPE_JS",  L"TYPE_CHM"};

}  // namespace

std::optional<std::size_t> typePictureGroup(std::string_view extension) {
  // A linear search over 19 entries; the first match wins, and an extension absent from the table
  // has no group.
  const auto found = std::find_if(members.begin(), members.end(),
                                  [&](const GroupMember& member) { return member.extension == extension; });
  if (found == members.end()) return std::nullopt;
  return found->group;
}

const wchar_t* typePictureResource(std::size_t group) {
  // A group outside the table yields null rather than reading past its end.
  return group < resources.size() ? resources[group] : nullptr;
}

}  // namespace orvicel
