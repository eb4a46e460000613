// The image's load configuration directory, which mingw-w64's CRT does not
// provide: it is how the loader finds the Control Flow Guard tables (lld
// builds them and defines the __guard_* symbols it names) and the check
// routine it points at its own when the system enforces the guard. The layout
// is IMAGE_LOAD_CONFIG_DIRECTORY32/64 up to GuardLongJumpTargetCount; fields
// this image does not use stay zero (no SafeSEH table: the 32-bit image has no
// SEH handlers and says so; no MSVC security cookie: stack protection keeps
// its own guard). Written in assembly because the guard flags and counts are
// absolute symbols whose values go into 32-bit fields of the 64-bit layout,
// which C++ cannot express as a constant.
//
// The check and dispatch pointers sit in .00cfg (lld merges it into read-only
// data; the loader rewrites them). Until it does, the check returns and the
// dispatch jumps to the target (the instrumented call passes it in ecx/rcx
// and rax respectively, and expects every other register kept).

// One line per field, its name beside it.
// clang-format off
#if defined(__x86_64__)
__asm__(
    "  .text\n"
    "  .p2align 4\n"
    "qarn_guard_check_icall_nop:\n"
    "  ret\n"
    "  .p2align 4\n"
    "qarn_guard_dispatch_icall_nop:\n"
    "  jmp *%rax\n"
    "  .section .00cfg,\"dr\"\n"
    "  .p2align 3\n"
    "  .globl __guard_check_icall_fptr\n"
    "__guard_check_icall_fptr:\n"
    "  .quad qarn_guard_check_icall_nop\n"
    "  .globl __guard_dispatch_icall_fptr\n"
    "__guard_dispatch_icall_fptr:\n"
    "  .quad qarn_guard_dispatch_icall_nop\n"
    "  .section .rdata,\"dr\"\n"
    "  .p2align 3\n"
    "  .globl _load_config_used\n"
    "_load_config_used:\n"
    "  .long 0xc0\n"                                  // Size
    "  .long 0\n"                                     // TimeDateStamp
    "  .short 0, 0\n"                                 // MajorVersion, MinorVersion
    "  .long 0, 0, 0\n"                               // GlobalFlagsClear, GlobalFlagsSet,
                                                      // CriticalSectionDefaultTimeout
    "  .quad 0, 0, 0, 0, 0, 0\n"                      // DeCommitFreeBlockThreshold,
                                                      // DeCommitTotalFreeThreshold,
                                                      // LockPrefixTable, MaximumAllocationSize,
                                                      // VirtualMemoryThreshold,
                                                      // ProcessAffinityMask
    "  .long 0\n"                                     // ProcessHeapFlags
    "  .short 0, 0\n"                                 // CSDVersion, DependentLoadFlags
    "  .quad 0, 0, 0, 0\n"                            // EditList, SecurityCookie,
                                                      // SEHandlerTable, SEHandlerCount
    "  .quad __guard_check_icall_fptr\n"              // GuardCFCheckFunctionPointer
    "  .quad __guard_dispatch_icall_fptr\n"           // GuardCFDispatchFunctionPointer
    "  .quad __guard_fids_table, __guard_fids_count\n"  // GuardCFFunctionTable, Count
    "  .long __guard_flags\n"                         // GuardFlags
    "  .short 0, 0\n"                                 // CodeIntegrity: Flags, Catalog,
    "  .long 0, 0\n"                                  //   CatalogOffset, Reserved
    "  .quad __guard_iat_table, __guard_iat_count\n"  // GuardAddressTakenIatEntryTable, Count
    "  .quad __guard_longjmp_table, __guard_longjmp_count\n"  // GuardLongJumpTargetTable, Count
    "  .text\n");
#elif defined(__i386__)
__asm__(
    "  .text\n"
    "  .p2align 4\n"
    "_qarn_guard_check_icall_nop:\n"
    "  ret\n"
    "  .section .00cfg,\"dr\"\n"
    "  .p2align 2\n"
    "  .globl ___guard_check_icall_fptr\n"
    "___guard_check_icall_fptr:\n"
    "  .long _qarn_guard_check_icall_nop\n"
    "  .section .rdata,\"dr\"\n"
    "  .p2align 2\n"
    "  .globl __load_config_used\n"
    "__load_config_used:\n"
    "  .long 0x78\n"                                  // Size
    "  .long 0\n"                                     // TimeDateStamp
    "  .short 0, 0\n"                                 // MajorVersion, MinorVersion
    "  .long 0, 0, 0\n"                               // GlobalFlagsClear, GlobalFlagsSet,
                                                      // CriticalSectionDefaultTimeout
    "  .long 0, 0, 0, 0, 0\n"                         // DeCommitFreeBlockThreshold,
                                                      // DeCommitTotalFreeThreshold,
                                                      // LockPrefixTable, MaximumAllocationSize,
                                                      // VirtualMemoryThreshold
    "  .long 0, 0\n"                                  // ProcessHeapFlags, ProcessAffinityMask
    "  .short 0, 0\n"                                 // CSDVersion, DependentLoadFlags
    "  .long 0, 0, 0, 0\n"                            // EditList, SecurityCookie,
                                                      // SEHandlerTable, SEHandlerCount
    "  .long ___guard_check_icall_fptr\n"             // GuardCFCheckFunctionPointer
    "  .long 0\n"                                     // GuardCFDispatchFunctionPointer
    "  .long ___guard_fids_table, ___guard_fids_count\n"  // GuardCFFunctionTable, Count
    "  .long ___guard_flags\n"                        // GuardFlags
    "  .short 0, 0\n"                                 // CodeIntegrity: Flags, Catalog,
    "  .long 0, 0\n"                                  //   CatalogOffset, Reserved
    "  .long ___guard_iat_table, ___guard_iat_count\n"  // GuardAddressTakenIatEntryTable, Count
    "  .long ___guard_longjmp_table, ___guard_longjmp_count\n"  // GuardLongJumpTargetTable, Count
    "  .text\n");
#else
#error "load configuration layout for this architecture is missing"
#endif
// clang-format on
