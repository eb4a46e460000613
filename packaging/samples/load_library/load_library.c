/* A host that loads Morvent_QARN_Launcher.dll at run time by its full path
 * in the program's own folder (a bare name would let the DLL search path
 * choose the file), calls the export once and frees the library again.
 * Prints the result and exits with it; 69 when the library cannot be
 * loaded. */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "morvent_qarn_launcher.h"

int main(void) {
  /* The full path of the DLL beside this program. */
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(NULL, path, MAX_PATH);
  wchar_t* slash = n > 0 && n < MAX_PATH ? wcsrchr(path, L'\\') : NULL;
  const wchar_t name[] = L"Morvent_QARN_Launcher.dll";
  if (slash == NULL || (size_t)(slash + 1 - path) + sizeof name / sizeof name[0] > MAX_PATH) {
    fprintf(stderr, "cannot form the library's path\n");
    return 69;
  }
  wcscpy(slash + 1, name);

  HMODULE library = LoadLibraryW(path);
  if (library == NULL) {
    fprintf(stderr, "LoadLibraryW failed: error %lu\n", GetLastError());
    return 69;
  }
  /* GetProcAddress returns a generic function pointer: convert through the
   * export's own type, declared in the header. */
  morvent_qarn_launcher_fn launch;
  FARPROC symbol = GetProcAddress(library, "morvent_qarn_launcher");
  if (symbol == NULL) {
    fprintf(stderr, "no export morvent_qarn_launcher\n");
    FreeLibrary(library);
    return 69;
  }
  memcpy(&launch, &symbol, sizeof launch);

  const NameValuePair parameters[] = {
      {"AppName", "Sample Host"}, {"AppRunningLocale", "en_US"}, {NULL, NULL}};
  const int result = launch(parameters, NULL, "First_Launch");
  printf("loaded at run time; morvent_qarn_launcher returned %d\n", result);
  FreeLibrary(library);
  return result;
}
