// The common program-files folders as a 32- or 64-bit process meets them on
// 64-bit Windows (the tests run in a 64-bit Wine prefix with WoW64), and the
// fallback from the x86 folder to the common one when the system cannot give
// the x86 folder. The fallback test changes the prefix's registry for a
// moment, so this suite runs alone.
#include <windows.h>
// after windows.h
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/scratch_folder_test_util.h"
#include "platform/win32/windows_text.h"

namespace platform {
namespace {

using testing::ScratchFolder;

const char kX86CommonFiles[] = "C:\\Program Files (x86)\\Common Files";
const char kNativeCommonFiles[] = "C:\\Program Files\\Common Files";

std::string folder(int kind) {
  PathBuffer buffer{};
  return special_folder(buffer, kind) != nullptr ? buffer.data() : "(none)";
}

TEST(FolderLayoutTest, BothBitnessesFindTheX86CommonFolder) {
  EXPECT_EQ(folder(kProgramFilesCommonX86), kX86CommonFiles);
  // A 32-bit process is redirected to the x86 folder for the common one too.
  EXPECT_EQ(folder(kProgramFilesCommon), sizeof(void*) == 8 ? kNativeCommonFiles : kX86CommonFiles);
}

// Sets one value under HKLM\Software\Microsoft\Windows\CurrentVersion in
// this process's registry view (Wow6432Node for a 32-bit process) and puts
// the old one back.
class ScopedCurrentVersionValue {
 public:
  ScopedCurrentVersionValue(const wchar_t* name, const std::wstring& value) : name_(name) {
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion", 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, &key_) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD bytes = 0;
    if (::RegQueryValueExW(key_, name_, nullptr, &old_type_, nullptr, &bytes) == ERROR_SUCCESS) {
      old_.resize(bytes);
      had_old_ = ::RegQueryValueExW(key_, name_, nullptr, &old_type_, old_.data(), &bytes) ==
                 ERROR_SUCCESS;
    }
    set_ =
        ::RegSetValueExW(key_, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  ~ScopedCurrentVersionValue() {
    if (key_ == nullptr) return;
    if (had_old_) {
      ::RegSetValueExW(key_, name_, 0, old_type_, old_.data(), static_cast<DWORD>(old_.size()));
    } else {
      ::RegDeleteValueW(key_, name_);
    }
    ::RegCloseKey(key_);
  }
  ScopedCurrentVersionValue(const ScopedCurrentVersionValue&) = delete;
  ScopedCurrentVersionValue& operator=(const ScopedCurrentVersionValue&) = delete;

  bool set() const { return set_; }

 private:
  const wchar_t* name_;
  HKEY key_ = nullptr;
  DWORD old_type_ = 0;
  std::vector<BYTE> old_;
  bool had_old_ = false;
  bool set_ = false;
};

TEST(FolderLayoutTest, X86FolderTheSystemCannotGiveFallsBackToTheCommonOne) {
  ScratchFolder scratch;
  const std::string file = scratch / "plain-file";
  ScratchFolder::write_file(file, "x");
  const Utf16Text below_file = utf8_to_utf16((file + "\\Common Files").c_str());
  ASSERT_TRUE(below_file);
  const std::string expected_common = folder(kProgramFilesCommon);
  {
    ScopedCurrentVersionValue value(L"CommonFilesDir (x86)", as_wide(below_file.get()));
    ASSERT_TRUE(value.set());
    // The shell cannot give (or create) the x86 folder now ...
    wchar_t path[MAX_PATH];
    ASSERT_NE(::SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES_COMMONX86 | CSIDL_FLAG_CREATE,
                                 nullptr, SHGFP_TYPE_CURRENT, path),
              S_OK);
    // ... so the companion's folder is the common one.
    EXPECT_EQ(folder(kProgramFilesCommonX86), expected_common);
  }
  EXPECT_EQ(folder(kProgramFilesCommonX86), kX86CommonFiles);
}

// Neither folder to be had: no folder at all, so that the launcher never
// builds the companion's path from the drive's root.
TEST(FolderLayoutTest, NeitherCommonFolderGivesNoFolder) {
  ScratchFolder scratch;
  const std::string file = scratch / "plain-file";
  ScratchFolder::write_file(file, "x");
  const Utf16Text x86 = utf8_to_utf16((file + "\\Common Files (x86)").c_str());
  const Utf16Text common = utf8_to_utf16((file + "\\Common Files").c_str());
  {
    ScopedCurrentVersionValue x86_value(L"CommonFilesDir (x86)", as_wide(x86.get()));
    ScopedCurrentVersionValue common_value(L"CommonFilesDir", as_wide(common.get()));
    ASSERT_TRUE(x86_value.set() && common_value.set());
    EXPECT_EQ(folder(kProgramFilesCommonX86), "(none)");
  }
  EXPECT_EQ(folder(kProgramFilesCommonX86), kX86CommonFiles);
}

}  // namespace
}  // namespace platform
