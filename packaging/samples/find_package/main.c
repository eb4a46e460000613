/* Calls the library through its import library, as a host linked against it
 * does; prints the result and exits with it. */
#include <stdio.h>

#include "morvent_qarn_launcher.h"

int main(void) {
  const NameValuePair parameters[] = {{"AppName", "Consumer"}, {NULL, NULL}};
  const int result = morvent_qarn_launcher(parameters, NULL, "Subsequent_Launch");
  printf("built against %s; morvent_qarn_launcher returned %d\n", MORVENT_QARN_VERSION_STRING,
         result);
  return result;
}
