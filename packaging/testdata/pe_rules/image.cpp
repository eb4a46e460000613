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

// A switch the compiler makes a jump table of: an indirect jump that needs
// no guard, through entries that are not functions.
static int __attribute__((noinline)) classify(int value, int other) {
  switch (value) {
    case 0:
      return other * 3;
    case 1:
      return other ^ 0x55;
    case 2:
      return other + 17;
    case 3:
      return other << 2;
    case 4:
      return other - 9;
    case 5:
      return other / 7;
    case 6:
      return other | 0x100;
    default:
      return 0;
  }
}

// The same in a function the linker may fold (a COMDAT): its jump table
// sits in its code section, between instructions.
inline int __attribute__((noinline)) classify_folded(int value, int other) {
  switch (value) {
    case 0:
      return other * 5;
    case 1:
      return other ^ 0x33;
    case 2:
      return other + 19;
    case 3:
      return other << 3;
    case 4:
      return other - 11;
    case 5:
      return other / 3;
    case 6:
      return other | 0x200;
    default:
      return 1;
  }
}

#if defined(__x86_64__)
#define POINTER ".quad"
#define CALL_SLOT(name) "call *" name "(%%rip)"
#define SYMBOL(name) name
#else
#define POINTER ".long"
#define CALL_SLOT(name) "call *" name
#define SYMBOL(name) "_" name
#endif

#ifdef WITH_UNTABLED_ADDRESS
// A function whose address data holds through a relocation against its
// section, not a symbol: lld leaves it out of the guard table.
__asm__(".section .rdata,\"dr\"\n"
        "  .p2align 3\n"
        "  .globl " SYMBOL("untabled_table") "\n"
        SYMBOL("untabled_table") ":\n"
        "  " POINTER " .Luntabled\n"
        "  .text\n"
        ".Luntabled:\n"
        "  ret\n");
#endif

#ifdef WITH_WRITABLE_POINTER_CALL
int (*volatile writable_pointer)(void) = nullptr;
#endif

#ifdef WITH_EXCEPTION_DATA
// A C++ exception table, which the test links writable.
__asm__(
    ".section .gcc_except_table,\"dr\"\n"
    "  .long 0\n"
    "  .text\n");
#endif

static int __attribute__((noinline)) indirect_calls(int (*function)(void)) {
  const int value = function();
  int result = classify(value & 7, value) + classify_folded(value & 7, value);
#ifdef WITH_UNGUARDED_CALL
  // What code built without Control Flow Guard does with a pointer.
  __asm__ volatile("call *%0" : : "S"(function) : "memory", "eax", "ecx", "edx");
#endif
#ifdef WITH_WRITABLE_POINTER_CALL
  __asm__ volatile(CALL_SLOT(SYMBOL("writable_pointer")) : : : "memory", "eax", "ecx", "edx");
#endif
  return result;
}

static volatile int calls = 0;
static int nothing(void) { return ++calls; }

#ifdef TOOL
int tool_entry(void) {
  return entry_point(nullptr, nullptr, "Subsequent_Launch") + indirect_calls(nothing);
}
#else
int __stdcall library_entry(void* module, DWORD reason, void* reserved) {
  (void)module;
  (void)reserved;
  return reason == 0 || entry_point != nullptr || indirect_calls(nothing) != 0;
}
#endif
}
