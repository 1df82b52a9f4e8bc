#include "tests/gui/harness/common_controls.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/gui/harness/win32_error.h"

namespace orvicel::test::gui {
namespace {

using ActivationContext = std::unique_ptr<void, decltype(&ReleaseActCtx)>;

// An assembly identity reads like
// Microsoft.Windows.Common-Controls,processorArchitecture="amd64",...,version="6.0.2600.2982"
AssemblyVersion versionInIdentity(std::wstring_view identity) {
  constexpr std::wstring_view kVersionKey = L",version=\"";
  const std::size_t start = identity.find(kVersionKey);
  if (start == std::wstring_view::npos) {
    throw std::runtime_error("assembly identity without a version");
  }
  std::wistringstream fields{std::wstring(identity.substr(start + kVersionKey.size()))};
  AssemblyVersion version;
  wchar_t separator = 0;
  fields >> version.major >> separator >> version.minor;
  if (!fields || separator != L'.') {
    throw std::runtime_error("assembly identity with an unreadable version");
  }
  return version;
}

std::wstring assemblyIdentity(const ActivationContext& context, ULONG assemblyIndex) {
  SIZE_T size = 0;
  QueryActCtxW(0, context.get(), &assemblyIndex, AssemblyDetailedInformationInActivationContext, nullptr, 0, &size);
  std::vector<std::byte> buffer(size);
  if (!QueryActCtxW(0, context.get(), &assemblyIndex, AssemblyDetailedInformationInActivationContext, buffer.data(),
                    buffer.size(), &size)) {
    throwLastError("QueryActCtxW(assembly information)");
  }
  const auto* information = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
  return information->lpAssemblyEncodedAssemblyIdentity;
}

}  // namespace

void initCommonControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof(classes);
    // List and tree views, header, toolbar, status bar, progress bar, tabs,
    // up-down, plus ComboBoxEx and the standard USER controls.
    classes.dwICC = ICC_WIN95_CLASSES | ICC_USEREX_CLASSES | ICC_STANDARD_CLASSES;
    if (!InitCommonControlsEx(&classes)) {
      throwLastError("InitCommonControlsEx");
    }
  });
}

// DllGetVersion cannot tell: Wine 8 has one comctl32 that reports 5.81 even
// when loaded as version 6. The activation context knows which assembly
// comctl32.dll comes from, on Windows and on Wine alike.
std::optional<AssemblyVersion> commonControlsAssemblyVersion() {
  ACTCTX_SECTION_KEYED_DATA redirection{};
  redirection.cbSize = sizeof(redirection);
  if (!FindActCtxSectionStringW(FIND_ACTCTX_SECTION_KEY_RETURN_HACTCTX, nullptr,
                                ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &redirection)) {
    if (GetLastError() == ERROR_SXS_KEY_NOT_FOUND) {
      return std::nullopt;
    }
    throwLastError("FindActCtxSectionString(comctl32.dll)");
  }
  const ActivationContext context(redirection.hActCtx, &ReleaseActCtx);
  return versionInIdentity(assemblyIdentity(context, redirection.ulAssemblyRosterIndex));
}

}  // namespace orvicel::test::gui
