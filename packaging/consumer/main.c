/* Calls the library through its import, as a host linked against it would. */
#include <stdio.h>

#include "morvent_qarn_launcher.h"

int main(void) {
  const NameValuePair parameters[] = {{"AppName", "Consumer"}, {NULL, NULL}};
  const int result = morvent_qarn_launcher(parameters, NULL, "Subsequent_Launch");
  printf("morvent_qarn_launcher returned %d\n", result);
  return result == MORVENT_QARN_NOT_INSTALLED ? 0 : 1;
}
