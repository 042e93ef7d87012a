# The Linux release program (GRADEBOOK_LINUX_RELEASE=ON), the one in the
# .deb, the .rpm and the .tar.gz: linked with -static-pie, so that it needs
# no shared library and starts on any distribution of its architecture,
# however old its C library (UOS 20, Kylin V10, Ubuntu 20.04), and built
# hardened. Developers' builds stay dynamic: the fault tests preload their
# shims into the program.

# What the packages of a processor's build are called: the archive's system
# name (linux-x86_64), Debian's and RPM's names of the architecture (empty
# for one that dpkg and rpm are left to name, such as LoongArch or RISC-V).
function(gradebook_linux_names processor system_var deb_var rpm_var)
  if(processor MATCHES "^(x86_64|AMD64|amd64)$")
    set(names linux-x86_64 amd64 x86_64)
  elseif(processor MATCHES "^(aarch64|arm64|ARM64)$")
    set(names linux-arm64 arm64 aarch64)
  else()
    string(TOLOWER "linux-${processor}" system)
    set(names ${system} "" "")
  endif()
  list(GET names 0 system)
  list(GET names 1 deb)
  list(GET names 2 rpm)
  set(${system_var} ${system} PARENT_SCOPE)
  set(${deb_var} "${deb}" PARENT_SCOPE)
  set(${rpm_var} "${rpm}" PARENT_SCOPE)
endfunction()

if(NOT GRADEBOOK_LINUX_RELEASE)
  return()
endif()
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  message(FATAL_ERROR "GRADEBOOK_LINUX_RELEASE=ON builds the Linux program; "
                      "this build is for ${CMAKE_SYSTEM_NAME}")
endif()
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  # _FORTIFY_SOURCE checks nothing without the optimiser, and says so.
  message(FATAL_ERROR "GRADEBOOK_LINUX_RELEASE=ON needs an optimised build type, not Debug")
endif()
foreach(part GRADEBOOK_TESTS GRADEBOOK_BENCH)
  if(${part})
    message(FATAL_ERROR "${part}=${${part}}: the release build has no tests or benchmarks "
                        "(they need a dynamic program); the test command tests the release "
                        "program from build/")
  endif()
endforeach()

# A distribution may define _FORTIFY_SOURCE already, at another level.
add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_link_options(-static-pie -Wl,-z,relro,-z,now)

gradebook_linux_names(${CMAKE_SYSTEM_PROCESSOR} GRADEBOOK_RELEASE_SYSTEM GRADEBOOK_DEB_ARCH
                      GRADEBOOK_RPM_ARCH)
