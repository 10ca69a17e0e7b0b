# Debian's build flags for everything built here, as a Debian package's binaries carry them:
# fortified functions, stack protector, PIE, relro and bind-now. The build type picks the
# optimisation and debug information, so dpkg's own -g and -O2 are left out. Sanitizer and
# fuzzer builds keep their own instrumentation.
function(kavelin_use_debian_build_flags)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
              ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O.*)$")
    set(${kind} ${flags})
  endforeach()
  # Fortified functions need optimisation; without it glibc warns, and warnings are errors in CI.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    list(FILTER CPPFLAGS EXCLUDE REGEX "^-D_FORTIFY_SOURCE")
  endif()
  add_compile_options(${CPPFLAGS} ${CXXFLAGS})
  add_link_options(${LDFLAGS})
endfunction()
