// The load-time benchmark's yardstick: a DLL that does nothing, built like the
// product (same toolchain, hardening and static runtime) and importing the
// same system DLLs, so that its load costs what any small DLL of ours costs.
#include <shlobj.h>
#include <windows.h>

#include <cstring>

// One import from each system DLL the product imports, kept by the export.
extern "C" __declspec(dllexport) const void* const qarn_minimal_imports[] = {
    reinterpret_cast<const void*>(&::RegCloseKey),       // ADVAPI32
    reinterpret_cast<const void*>(&::GetTickCount),      // KERNEL32
    reinterpret_cast<const void*>(&std::strlen),         // msvcrt
    reinterpret_cast<const void*>(&::SHGetFolderPathW),  // SHELL32
    reinterpret_cast<const void*>(&::MessageBoxW),       // USER32
};
