/* One gettext lookup in a process of its own, the peer of `vexword get`:
 * it sets its own locale (no `env` in front of it), binds the domain, looks
 * the key up and prints the translation, as `vexword get` prints a value.
 *
 *   qarn_gettext_get LOCALE_DIR DOMAIN KEY
 *
 * Exit status 1 when the key is not translated, 2 on bad usage or when the
 * locale is missing. */
#include <libintl.h>
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 4) {
    fputs("usage: qarn_gettext_get LOCALE_DIR DOMAIN KEY\n", stderr);
    return 2;
  }
  /* The catalogs are under en_US; LANGUAGE would override the locale. */
  unsetenv("LANGUAGE");
  if (setlocale(LC_ALL, "en_US.UTF-8") == NULL) {
    fputs("qarn_gettext_get: no en_US.UTF-8 locale\n", stderr);
    return 2;
  }
  bindtextdomain(argv[2], argv[1]);
  const char* text = dgettext(argv[2], argv[3]);
  puts(text);
  return text == argv[3] ? 1 : 0;
}
