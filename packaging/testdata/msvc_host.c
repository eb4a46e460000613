/* Tests only: a host built the Visual Studio way (clang for the
 * i686/x86_64-pc-windows-msvc target, lld-link with its default settings,
 * SafeSEH included on 32-bit) against Morvent_QARN_Launcher.lib. There are no
 * Microsoft headers or C runtime here, so it declares the three kernel32
 * functions it uses and has its own entry point. Writes the result to
 * standard output and exits with it; QARN_HOST_LINKED_BY says in that line
 * how it was linked. */
#include "morvent_qarn_launcher.h"

#ifndef QARN_HOST_LINKED_BY
#define QARN_HOST_LINKED_BY "lld-link"
#endif

typedef unsigned long DWORD;
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);
__declspec(dllimport) void* __stdcall GetStdHandle(DWORD which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* bytes, DWORD count,
                                              DWORD* written, void* overlapped);

static void write_text(const char* text) {
  DWORD length = 0;
  DWORD written = 0;
  while (text[length] != '\0') ++length;
  WriteFile(GetStdHandle((DWORD)-11), text, length, &written, 0);
}

void host_entry(void) {
  /* Static data: a local array initialiser would need memcpy from a C runtime. */
  static const NameValuePair parameters[] = {{"AppName", "Visual Studio Host"}, {0, 0}};
  const int result = morvent_qarn_launcher(parameters, 0, "Subsequent_Launch");
  static char line[] = "linked with " QARN_HOST_LINKED_BY "; morvent_qarn_launcher returned ?\n";
  line[sizeof line - 3] = (char)('0' + (result >= 0 && result <= 9 ? result : 0));
  write_text(line);
  ExitProcess((unsigned int)result);
}
