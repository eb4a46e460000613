// The DLL's entry routine. The statically linked runtime (winpthreads, libgcc's
// emulated thread-local storage, libstdc++) takes a TLS index and a few handles
// each time the DLL is mapped and never gives them back, so a host that loads
// and frees us over and over would run out of TLS indexes after about a
// thousand cycles and the runtime would abort it. Pinning the module on the
// first attach keeps it mapped for the life of the process: later loads only
// count references, FreeLibrary unmaps nothing, and the runtime's per-load
// cost is paid once.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    HMODULE self = nullptr;
    // Failure leaves the module unpinned, which is how it behaved before:
    // no reason to refuse the load.
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                         reinterpret_cast<LPCWSTR>(&DllMain), &self);
  }
  return TRUE;
}
