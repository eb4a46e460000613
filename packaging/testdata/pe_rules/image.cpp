// Tests only: the smallest image the PE check's rules are tried on
// (check_pe_test.cmake builds it as a library or as a tool, as its cases
// say, with no C runtime). The test compiles it as
// launcher/morvent_qarn_launcher.cpp, the source the check expects the
// library's export to resolve to. The WITH_ and WITHOUT_ macros each break
// one rule.
typedef unsigned long DWORD;
typedef __UINTPTR_TYPE__ uintptr_t;

extern "C" {
__declspec(dllimport) DWORD __stdcall GetCurrentThreadId(void);
#ifdef WITH_FOREIGN_IMPORT
__declspec(dllimport) int helper_function(void);
#endif

// Stack protection without a C runtime: the guard and the failure path.
uintptr_t __stack_chk_guard = 0x2a2a2a2a;
[[noreturn]] void __stack_chk_fail(void) {
  for (;;) {
  }
}

#ifdef TOOL
#define EXPORT
#else
#define EXPORT __declspec(dllexport)
#endif

// A local array: stack protection instruments this function.
EXPORT int morvent_qarn_launcher(const void* parameters, void* owner, const char* workflow) {
  (void)parameters;
  (void)owner;
  volatile char copy[32] = {0};
  for (int i = 0; workflow != nullptr && workflow[i] != '\0' && i < 31; ++i) copy[i] = workflow[i];
#ifdef WITH_FOREIGN_IMPORT
  copy[0] = static_cast<char>(helper_function());
#endif
#ifdef WITH_BUILD_PATH
  static const char* volatile build_path = WITH_BUILD_PATH;
  copy[1] = build_path[0];
#endif
#ifdef WITH_SEH_FRAME
  // What registering an SEH handler compiles to.
  __asm__ volatile("movl %%esp, %%fs:0" ::: "memory");
#endif
#ifdef WITHOUT_IMPORTS
  return copy[0];
#else
  return static_cast<int>(GetCurrentThreadId() & 1) + copy[0];
#endif
}

#ifdef WITH_SECOND_EXPORT
__declspec(dllexport) int second_export(void) { return 2; }
#endif

// Calls through a pointer, which Control Flow Guard checks.
static int (*volatile entry_point)(const void*, void*, const char*) = morvent_qarn_launcher;

#ifdef TOOL
int tool_entry(void) { return entry_point(nullptr, nullptr, "Subsequent_Launch"); }
#else
int __stdcall library_entry(void* module, DWORD reason, void* reserved) {
  (void)module;
  (void)reserved;
  return reason == 0 || entry_point != nullptr;
}
#endif
}
