# The packages as users get them (check.sh beside this file), made by the
# first test that needs them; included by tests/CMakeLists.txt.
# GRADEBOOK_PACKAGE_TESTS: AUTO when the tools are there, ON insists (CI),
# OFF, the default, never.
set(GRADEBOOK_PACKAGE_TESTS OFF CACHE STRING "Test the packages: AUTO, ON or OFF")
set_property(CACHE GRADEBOOK_PACKAGE_TESTS PROPERTY STRINGS AUTO ON OFF)
set(check_package ${CMAKE_CURRENT_LIST_DIR}/check.sh)
set(windows_exe_under_test ${GRADEBOOK_WINDOWS_EXE})
set(windows_x86_exe_under_test ${GRADEBOOK_WINDOWS_X86_EXE})
if(GRADEBOOK_PACKAGE_TESTS)
  find_program(GRADEBOOK_LINTIAN lintian)
  find_program(GRADEBOOK_RPMBUILD rpmbuild)
  find_program(GRADEBOOK_RPM rpm)
  find_program(GRADEBOOK_RPMLINT rpmlint)
  find_program(GRADEBOOK_FILE file)
  find_program(GRADEBOOK_READELF readelf)
  find_program(GRADEBOOK_PRECONV preconv)
  find_program(GRADEBOOK_MAN man)
  find_program(GRADEBOOK_UNZIP unzip)
  # Debian's own Python, which has python3-pefile (not one of a user's own).
  find_program(GRADEBOOK_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  set(package_tools GRADEBOOK_LINTIAN GRADEBOOK_RPMBUILD GRADEBOOK_RPM GRADEBOOK_RPMLINT
      GRADEBOOK_FILE GRADEBOOK_READELF GRADEBOOK_PRECONV GRADEBOOK_MAN)
  if(GRADEBOOK_WINDOWS_EXE OR GRADEBOOK_WINDOWS_X86_EXE)
    find_program(GRADEBOOK_MAKENSIS makensis)
    list(APPEND package_tools GRADEBOOK_UNZIP GRADEBOOK_SYSTEM_PYTHON GRADEBOOK_MAKENSIS)
  endif()
  set(missing_tools "")
  foreach(tool ${package_tools})
    if(NOT ${tool})
      string(REPLACE "GRADEBOOK_" "" tool ${tool})
      string(TOLOWER ${tool} tool)
      list(APPEND missing_tools ${tool})
    endif()
  endforeach()
  if(GRADEBOOK_SYSTEM_PYTHON)
    execute_process(COMMAND ${GRADEBOOK_SYSTEM_PYTHON} -c "import pefile" RESULT_VARIABLE rc
                    OUTPUT_QUIET ERROR_QUIET)
    if(NOT rc EQUAL 0)
      list(APPEND missing_tools python3-pefile)
    endif()
  endif()
  if(missing_tools AND GRADEBOOK_PACKAGE_TESTS STREQUAL "ON")
    message(FATAL_ERROR "GRADEBOOK_PACKAGE_TESTS=ON: missing ${missing_tools} "
                        "(bash tests/install_packages.sh installs them)")
  elseif(missing_tools)
    string(REPLACE ";" " " missing_tools "${missing_tools}")
    set(left_out ${left_out}
        "the package tests (not found: ${missing_tools}; bash tests/install_packages.sh installs them)"
        PARENT_SCOPE)
    set(GRADEBOOK_PACKAGE_TESTS OFF)
  endif()
endif()

if(GRADEBOOK_PACKAGE_TESTS)
  include(${PROJECT_SOURCE_DIR}/cmake/linux_release_builds.cmake)
  add_test(NAME packages.man_english COMMAND ${check_package} man
           ${PROJECT_SOURCE_DIR}/docs/man/gradebook.1)
  add_test(NAME packages.man_chinese COMMAND ${check_package} man
           ${PROJECT_SOURCE_DIR}/docs/man/gradebook.zh_CN.1 --chinese)
  # Rendering a page takes a moment; the longest is that of a Chinese one.
  set_tests_properties(packages.man_english packages.man_chinese PROPERTIES TIMEOUT 600)

  # Each Linux release build's .deb, .rpm and .tar.gz; the end-to-end tests
  # of that build run the program unpacked from its .tar.gz.
  foreach(release ${GRADEBOOK_LINUX_RELEASES})
    set(dir ${GRADEBOOK_RELEASE_DIR_${release}})
    set(runner ${GRADEBOOK_RUNNER_${release}})
    set(deb_arch ${GRADEBOOK_DEB_ARCH_${release}})
    set(rpm_arch ${GRADEBOOK_RPM_ARCH_${release}})
    set(name ${PROJECT_NAME}-${PROJECT_VERSION}-${release})
    set(unpacked ${PROJECT_BINARY_DIR}/packages/${release})
    add_test(NAME ${release}.packages.make
             COMMAND ${CMAKE_COMMAND} --build ${dir} --target package)
    set_tests_properties(${release}.packages.make PROPERTIES FIXTURES_SETUP ${release}_packages)
    add_test(NAME ${release}.packages.deb COMMAND ${check_package} deb
             ${dir}/${PROJECT_NAME}_${PROJECT_VERSION}_${deb_arch}.deb ${PROJECT_VERSION} ${runner})
    add_test(NAME ${release}.packages.rpm COMMAND ${check_package} rpm
             ${dir}/${PROJECT_NAME}-${PROJECT_VERSION}-1.${rpm_arch}.rpm ${PROJECT_VERSION}
             ${PROJECT_SOURCE_DIR}/packaging/rpm/rpmlint.toml ${runner})
    add_test(NAME ${release}.packages.tgz COMMAND ${check_package} tgz ${dir}/${name}.tar.gz
             ${PROJECT_VERSION} ${unpacked} ${runner})
    add_test(NAME ${release}.packages.compiled COMMAND ${check_package} compiled
             ${dir}/libgradebook_lib.a)
    set_tests_properties(${release}.packages.deb ${release}.packages.rpm ${release}.packages.tgz
                         PROPERTIES FIXTURES_REQUIRED ${release}_packages)
    set_tests_properties(${release}.packages.tgz PROPERTIES FIXTURES_SETUP ${release}_tgz)
    # Making a package runs CPack over its build: the longest of them.
    set_tests_properties(${release}.packages.make ${release}.packages.deb
                         ${release}.packages.rpm ${release}.packages.tgz
                         ${release}.packages.compiled PROPERTIES TIMEOUT 600)
    set(GRADEBOOK_RELEASE_EXE_${release} ${unpacked}/${name}/gradebook)
  endforeach()

  # Each Windows build's packages: name, build directory, architecture, runner.
  set(windows_packages "")
  if(GRADEBOOK_WINDOWS_EXE)
    list(APPEND windows_packages "windows|windows|x86_64|${GRADEBOOK_WINE}")
  endif()
  if(GRADEBOOK_WINDOWS_X86_EXE)
    list(APPEND windows_packages "windows-x86|windows-x86|x86|${GRADEBOOK_WINE_X86}")
  endif()
  foreach(build ${windows_packages})
    string(REPLACE "|" ";" build "${build}")
    list(GET build 0 name)
    list(GET build 1 dir)
    list(GET build 2 arch)
    list(GET build 3 runner)
    set(package_name ${PROJECT_NAME}-${PROJECT_VERSION}-windows-${arch})
    set(package ${PROJECT_BINARY_DIR}/${dir}/${package_name})
    # A folder whose path has a space and Chinese characters, as a user's may.
    set(unzipped "${PROJECT_BINARY_DIR}/packages/${arch}/解压 后的")
    set(exe "${unzipped}/${package_name}/gradebook.exe")
    add_test(NAME ${name}.packages.make
             COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR}/${dir} --target package)
    add_test(NAME ${name}.packages.unzip COMMAND ${check_package} unzip ${package}.zip
             ${unzipped})
    set_tests_properties(${name}.packages.make PROPERTIES FIXTURES_SETUP ${name}_packages
                         RESOURCE_LOCK ${dir}_build_dir)
    set_tests_properties(${name}.packages.unzip PROPERTIES FIXTURES_SETUP ${name}_zip
                         FIXTURES_REQUIRED ${name}_packages)
    add_test(NAME ${name}.packages.version_resource COMMAND ${check_package} version
             ${exe} ${GRADEBOOK_SYSTEM_PYTHON} ${PROJECT_VERSION})
    add_test(NAME ${name}.packages.program COMMAND ${check_package} program ${exe}
             ${GRADEBOOK_SYSTEM_PYTHON} ${arch} ${PROJECT_SOURCE_DIR}/packaging/windows)
    add_test(NAME ${name}.packages.installer COMMAND ${check_package} installer
             ${package}.exe ${runner} ${PROJECT_VERSION} ${GRADEBOOK_SYSTEM_PYTHON} ${arch})
    # CPack leaves the script it made the installer from here.
    add_test(NAME ${name}.packages.installer_script COMMAND ${GRADEBOOK_SYSTEM_PYTHON}
             ${CMAKE_CURRENT_LIST_DIR}/nsis_check.py
             ${PROJECT_BINARY_DIR}/${dir}/_CPack_Packages/windows-${arch}/NSIS/project.nsi)
    set_tests_properties(${name}.packages.version_resource ${name}.packages.program
                         PROPERTIES FIXTURES_REQUIRED ${name}_zip)
    set_tests_properties(${name}.packages.installer_script PROPERTIES
                         FIXTURES_REQUIRED ${name}_packages)
    # Every installer writes the one uninstall entry.
    set_tests_properties(${name}.packages.installer PROPERTIES
                         FIXTURES_REQUIRED "wine;${name}_packages" RESOURCE_LOCK uninstall_entry)
    set_tests_properties(${name}.packages.make ${name}.packages.unzip
                         ${name}.packages.version_resource ${name}.packages.program
                         ${name}.packages.installer ${name}.packages.installer_script
                         PROPERTIES TIMEOUT 600)
    set(guide "${unzipped}/${package_name}/使用说明.txt")
    set(guide_fixture ${name}_zip)
  endforeach()
  if(GRADEBOOK_WINDOWS_EXE)
    # The 64-bit installer's check again in a prefix of its own, made anew
    # with HOME a folder of grade books that must stay as they were.
    set(GRADEBOOK_WINE_PREFIX ${PROJECT_BINARY_DIR}/packages/home-check/wineprefix)
    set(GRADEBOOK_WINE_LOADER ${GRADEBOOK_WINE64})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/wine.sh.in
                   ${PROJECT_BINARY_DIR}/generated/home-check/wine.sh @ONLY)
    file(COPY ${PROJECT_BINARY_DIR}/generated/home-check/wine.sh
         DESTINATION ${PROJECT_BINARY_DIR}/packages/home-check
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
    add_test(NAME windows.packages.installer_leaves_home COMMAND ${check_package} home
             ${PROJECT_BINARY_DIR}/windows/${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64.exe
             ${PROJECT_BINARY_DIR}/packages/home-check/wine.sh
             ${PROJECT_VERSION} ${GRADEBOOK_SYSTEM_PYTHON} x86_64)
    set_tests_properties(windows.packages.installer_leaves_home PROPERTIES
                         FIXTURES_REQUIRED windows_packages TIMEOUT 300)
    # The Windows end-to-end tests run the .exe from the .zip, as users get it.
    set(windows_exe_under_test
        "${PROJECT_BINARY_DIR}/packages/x86_64/解压 后的/${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64/gradebook.exe")
    set(windows_fixtures "wine;windows_zip")
  endif()
  if(GRADEBOOK_WINDOWS_X86_EXE)
    set(windows_x86_exe_under_test
        "${PROJECT_BINARY_DIR}/packages/x86/解压 后的/${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86/gradebook.exe")
    set(windows_x86_fixtures "wine;windows-x86_zip")
  endif()
  if(GRADEBOOK_WINDOWS_EXE AND GRADEBOOK_WINDOWS_X86_EXE)
    add_test(NAME windows.packages.installers_replace_each_other COMMAND ${check_package}
             replace ${PROJECT_BINARY_DIR}/windows/${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64.exe
             ${PROJECT_BINARY_DIR}/windows-x86/${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86.exe
             ${GRADEBOOK_WINE} ${GRADEBOOK_SYSTEM_PYTHON})
    set_tests_properties(windows.packages.installers_replace_each_other PROPERTIES
                         FIXTURES_REQUIRED "wine;windows_packages;windows-x86_packages"
                         RESOURCE_LOCK uninstall_entry TIMEOUT 600)
  endif()
  if(windows_packages)
    # The guide as Notepad shows it, made from docs/使用说明.md.
    add_test(NAME windows.packages.guide COMMAND ${GRADEBOOK_SYSTEM_PYTHON}
             ${CMAKE_CURRENT_LIST_DIR}/guide_check.py ${guide} ${PROJECT_SOURCE_DIR}/docs/使用说明.md)
    set_tests_properties(windows.packages.guide PROPERTIES FIXTURES_REQUIRED ${guide_fixture}
                         TIMEOUT 60)
    # The committed icon is what the project's packer makes of the committed
    # drawings, on any machine.
    add_test(NAME windows.icon COMMAND ${check_package} icon
             ${PROJECT_SOURCE_DIR}/packaging/windows/pack_icon.py
             ${PROJECT_SOURCE_DIR}/packaging/windows/gradebook.ico ${GRADEBOOK_SYSTEM_PYTHON})
    set_tests_properties(windows.icon PROPERTIES TIMEOUT 60)
  endif()
endif()
