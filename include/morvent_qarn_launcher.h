/*
 * Morvent_QARN_Launcher: starts the companion application for a first-run or
 * maintenance workflow. Plain C interface; calls may come from any thread.
 */
#ifndef MORVENT_QARN_LAUNCHER_H
#define MORVENT_QARN_LAUNCHER_H

/* Version of this header and of the library it comes with. */
#define MORVENT_QARN_VERSION_MAJOR 1
#define MORVENT_QARN_VERSION_MINOR 0
#define MORVENT_QARN_VERSION_PATCH 0
#define MORVENT_QARN_VERSION_TEXT_(major, minor, patch) #major "." #minor "." #patch
#define MORVENT_QARN_VERSION_TEXT(major, minor, patch) \
  MORVENT_QARN_VERSION_TEXT_(major, minor, patch)
/* "1.0.0" */
#define MORVENT_QARN_VERSION_STRING                                                 \
  MORVENT_QARN_VERSION_TEXT(MORVENT_QARN_VERSION_MAJOR, MORVENT_QARN_VERSION_MINOR, \
                            MORVENT_QARN_VERSION_PATCH)

#if defined(_WIN32)
#define MORVENT_QARN_CALL __cdecl
#if defined(MORVENT_QARN_BUILDING)
#define MORVENT_QARN_API __declspec(dllexport)
#else
#define MORVENT_QARN_API __declspec(dllimport)
#endif
#else
#define MORVENT_QARN_CALL
#define MORVENT_QARN_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One launch parameter, UTF-8. An array of them ends at the first record
 * whose name or value is null. */
typedef struct NameValuePair {
  const char* name;
  const char* value;
} NameValuePair;

/* Results of morvent_qarn_launcher. */
enum {
  MORVENT_QARN_STARTED = 0,       /* the companion's process was created */
  MORVENT_QARN_NOT_INSTALLED = 1, /* companion missing; the message was shown */
  MORVENT_QARN_START_FAILED = 2   /* companion present but could not be started, or the
                                     request could not be completed */
};

/* Starts the companion application for `workflow` (UTF-8, not null).
 * `parameters` may be null; `owner_window` is the HWND that owns a message box,
 * or null. Returns one of the results above; never waits for the companion.
 *
 * Every parameter goes into the XML parameters file written to the user's temp
 * folder; for equal names the first counts. The call itself reads (names exact,
 * equals signs included; default in brackets):
 *   AppName           caption of the message box      ["Morvent Product"]
 *   AppRunningLocale  product applet: the locale      ["en_US"]
 *   MorventCode       product applet: workflow
 *                     Provisioning_<code>             ["dummy_code"]
 *   --appLocale=      updater: the locale             ["en_US"]
 *   --appLEID=        updater: the product identifier ["Lumetra-R7-Win-GM"]
 * A workflow that is a piece of the text "Updater" (Updater, Update, the empty
 * name; case-sensitive) starts the updater, any other name the product applet.
 * When the companion is missing, the message box (caption AppName, owned by
 * owner_window) shows the text for the first of First_Launch, Updater,
 * MorventID, EULA, Subsequent_Launch that the workflow contains, else Default,
 * from QLRes\<locale>\qarn_launcher.vdct beside the DLL; without a dictionary
 * for the locale, a built-in English text. The call returns after the user
 * dismisses it.
 *
 * Threads: any thread, several at once; each call runs on the caller's thread
 * and blocks only while its message box is open. Never call it from DllMain. */
MORVENT_QARN_API int MORVENT_QARN_CALL morvent_qarn_launcher(const NameValuePair* parameters,
                                                             void* owner_window,
                                                             const char* workflow);

/* The exported function's type, for hosts that load the library at run time. */
typedef int(MORVENT_QARN_CALL* morvent_qarn_launcher_fn)(const NameValuePair*, void*, const char*);

#ifdef __cplusplus
}
#endif

#endif /* MORVENT_QARN_LAUNCHER_H */
