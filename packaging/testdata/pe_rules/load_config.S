/* Tests only: a load configuration directory (the Windows SDK's
   IMAGE_LOAD_CONFIG_DIRECTORY up to GuardLongJumpTargetCount) for the PE
   check's test image, which has no C runtime to bring one. lld fills the
   __guard_ symbols when it links with Control Flow Guard. WITHOUT_GUARD_FLAGS
   leaves GuardFlags zero, WITHOUT_CHECK_FUNCTION the check function's
   pointer; SHORT_SIZE gives a Size that ends before GuardFlags. */
#ifdef __x86_64__
#define PTR .quad
#define SYM(name) name
#else
#define PTR .long
#define SYM(name) _##name
#endif
#ifdef WITHOUT_GUARD_FLAGS
#define GUARD_FLAGS 0
#else
#define GUARD_FLAGS SYM(__guard_flags)
#endif

        .section .rdata,"dr"
        .globl SYM(_load_config_used)
        .p2align 3
SYM(_load_config_used):
#ifdef SHORT_SIZE
        .long guard_flags - SYM(_load_config_used)  /* Size */
#else
        .long load_config_end - SYM(_load_config_used)  /* Size */
#endif
        .long 0                   /* TimeDateStamp */
        .short 0, 0               /* MajorVersion, MinorVersion */
        .long 0, 0, 0             /* GlobalFlagsClear, GlobalFlagsSet, CriticalSectionDefaultTimeout */
        PTR 0, 0, 0, 0, 0         /* DeCommit thresholds, LockPrefixTable, MaximumAllocationSize, VirtualMemoryThreshold */
#ifdef __x86_64__
        .quad 0                   /* ProcessAffinityMask */
        .long 0                   /* ProcessHeapFlags */
#else
        .long 0, 0                /* ProcessHeapFlags, ProcessAffinityMask */
#endif
        .short 0, 0               /* CSDVersion, DependentLoadFlags */
        PTR 0, 0                  /* EditList, SecurityCookie */
        PTR 0, 0                  /* SEHandlerTable, SEHandlerCount */
#ifdef WITHOUT_CHECK_FUNCTION
        PTR 0
#else
        PTR SYM(__guard_check_icall_fptr)  /* GuardCFCheckFunctionPointer */
#endif
#ifdef __x86_64__
        PTR SYM(__guard_dispatch_icall_fptr)  /* GuardCFDispatchFunctionPointer */
#else
        PTR 0
#endif
        PTR SYM(__guard_fids_table), SYM(__guard_fids_count)
guard_flags:
        .long GUARD_FLAGS
        .short 0, 0               /* CodeIntegrity: Flags, Catalog */
        .long 0, 0                /* CodeIntegrity: CatalogOffset, Reserved */
        PTR SYM(__guard_iat_table), SYM(__guard_iat_count)
        PTR SYM(__guard_longjmp_table), SYM(__guard_longjmp_count)
load_config_end:

        /* What instrumented indirect calls go through: a check that accepts
           every target (32-bit), a dispatch that calls it (64-bit). */
        .globl SYM(__guard_check_icall_fptr)
        .p2align 3
SYM(__guard_check_icall_fptr):
        PTR guard_check_icall
#ifdef __x86_64__
        .globl __guard_dispatch_icall_fptr
__guard_dispatch_icall_fptr:
        .quad guard_dispatch_icall
#endif

        .text
guard_check_icall:
        ret
#ifdef __x86_64__
guard_dispatch_icall:
        jmp *%rax
#endif
