# The Linux release programs (cmake/linux_release.cmake), built beside the
# developers' dynamic build when the packages are tested, for the tests to
# check their packages and run the end-to-end tests against them (included
# by tests/packages/packages.cmake): this machine's architecture in
# build/release/linux-x86_64 (named after the processor) and, cross-built
# with g++-aarch64-linux-gnu, ARM64 in build/release/linux-arm64, run under
# qemu-aarch64-static.
#   GRADEBOOK_ARM64=AUTO  when the cross compiler and qemu are installed
#   GRADEBOOK_ARM64=ON    always; configuring fails without them
#   GRADEBOOK_ARM64=OFF   never (the default)
# packaging/release.sh builds the same in the same folders' names.
# Sets GRADEBOOK_LINUX_RELEASES, the names of the builds, and for each NAME
# GRADEBOOK_RELEASE_DIR_NAME, GRADEBOOK_RUNNER_NAME (empty, or qemu), and
# GRADEBOOK_DEB_ARCH_NAME and GRADEBOOK_RPM_ARCH_NAME, its packages'
# architectures.
set(GRADEBOOK_ARM64 OFF CACHE STRING "Build and test the ARM64 Linux program: AUTO, ON or OFF")
set_property(CACHE GRADEBOOK_ARM64 PROPERTY STRINGS AUTO ON OFF)

include(ExternalProject)
set(GRADEBOOK_LINUX_RELEASES "")

function(gradebook_linux_release processor)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "RUNNER" "CMAKE_ARGS")
  gradebook_linux_names(${processor} name deb_arch rpm_arch)
  set(dir ${CMAKE_BINARY_DIR}/release/${name})
  ExternalProject_Add(gradebook_${name}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${dir}
    CMAKE_ARGS
      ${arg_CMAKE_ARGS}
      -DCMAKE_BUILD_TYPE=Release
      -DGRADEBOOK_LINUX_RELEASE=ON
      -DGRADEBOOK_WERROR=${GRADEBOOK_WERROR}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${dir}/gradebook)
  set(GRADEBOOK_LINUX_RELEASES ${GRADEBOOK_LINUX_RELEASES} ${name} PARENT_SCOPE)
  set(GRADEBOOK_RELEASE_DIR_${name} ${dir} PARENT_SCOPE)
  set(GRADEBOOK_RUNNER_${name} "${arg_RUNNER}" PARENT_SCOPE)
  set(GRADEBOOK_DEB_ARCH_${name} ${deb_arch} PARENT_SCOPE)
  set(GRADEBOOK_RPM_ARCH_${name} ${rpm_arch} PARENT_SCOPE)
endfunction()

gradebook_linux_release(${CMAKE_SYSTEM_PROCESSOR})

if(NOT GRADEBOOK_ARM64 STREQUAL "OFF" AND NOT GRADEBOOK_LINUX_RELEASES STREQUAL "linux-arm64")
  find_program(GRADEBOOK_AARCH64_CXX aarch64-linux-gnu-g++)
  find_program(GRADEBOOK_QEMU_AARCH64 qemu-aarch64-static)
  if(GRADEBOOK_AARCH64_CXX AND GRADEBOOK_QEMU_AARCH64)
    gradebook_linux_release(aarch64 RUNNER ${GRADEBOOK_QEMU_AARCH64}
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake)
    message(STATUS "ARM64 build: ${CMAKE_BINARY_DIR}/release/linux-arm64, tested under "
                   "${GRADEBOOK_QEMU_AARCH64}")
  elseif(GRADEBOOK_ARM64 STREQUAL "ON")
    message(FATAL_ERROR "GRADEBOOK_ARM64=ON needs the ARM64 cross compiler and qemu: "
                        "apt-get install g++-aarch64-linux-gnu qemu-user-static")
  else()
    set(left_out ${left_out}
        "the ARM64 build (g++-aarch64-linux-gnu or qemu-aarch64-static not found: apt-get install g++-aarch64-linux-gnu qemu-user-static)"
        PARENT_SCOPE)
  endif()
endif()
