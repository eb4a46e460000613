# The C++ runtime of the Windows images: GCC 12's libstdc++ for mingw-w64, in
# one of its two thread models, headers and libraries of the same model.
# - posix (the default), with winpthreads: the programs, whose tests need
#   std::thread and std::mutex (GoogleTest among them);
# - win32, for targets with the property QARN_WIN32_THREAD_MODEL: the DLL,
#   whose code uses no thread library. winpthreads would put a TLS callback
#   on every thread of the host and, for the life of the process, a
#   first-in-line vectored exception handler that swallows the host's
#   thread-naming exceptions. Objects compiled against one model's headers
#   misbehave when linked with the other's library (concurrent calls corrupted
#   the heap), so the DLL compiles the layers itself (launcher/CMakeLists.txt).
# clang's mingw driver alone would take the win32 folder for everything (the
# later name), hence the explicit folders.
if(NOT WIN32)
  return()
endif()
set(qarn_thread_model $<IF:$<BOOL:$<TARGET_PROPERTY:QARN_WIN32_THREAD_MODEL>>,win32,posix>)
set(qarn_gcc_dir /usr/lib/gcc/${QARN_MINGW_TRIPLE}/12-${qarn_thread_model})
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-stdlib++-isystem${qarn_gcc_dir}/include/c++;\
-stdlib++-isystem${qarn_gcc_dir}/include/c++/${QARN_MINGW_TRIPLE};\
-stdlib++-isystem${qarn_gcc_dir}/include/c++/backward>")
# lld takes archives in any order, so winpthreads may come first.
add_link_options(-L${qarn_gcc_dir}
  "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:QARN_WIN32_THREAD_MODEL>>>:-lpthread>")
