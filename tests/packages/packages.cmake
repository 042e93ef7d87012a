# The packages as users get them (check.sh beside this file), made by the
# first test that needs them; included by tests/CMakeLists.txt.
# GRADEBOOK_PACKAGE_TESTS: AUTO when the tools are there, ON insists (CI),
# OFF never.
set(GRADEBOOK_PACKAGE_TESTS AUTO CACHE STRING "Test the packages: AUTO, ON or OFF")
set_property(CACHE GRADEBOOK_PACKAGE_TESTS PROPERTY STRINGS AUTO ON OFF)
set(check_package ${CMAKE_CURRENT_LIST_DIR}/check.sh)
set(windows_exe_under_test ${GRADEBOOK_WINDOWS_EXE})
if(GRADEBOOK_PACKAGE_TESTS)
  find_program(GRADEBOOK_LINTIAN lintian)
  find_program(GRADEBOOK_DPKG_SHLIBDEPS dpkg-shlibdeps)
  find_program(GRADEBOOK_PRECONV preconv)
  find_program(GRADEBOOK_MAN man)
  find_program(GRADEBOOK_UNZIP unzip)
  # Debian's own Python, which has python3-pefile (not one of a user's own).
  find_program(GRADEBOOK_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
  set(package_tools GRADEBOOK_LINTIAN GRADEBOOK_DPKG_SHLIBDEPS GRADEBOOK_PRECONV GRADEBOOK_MAN)
  if(GRADEBOOK_WINDOWS_EXE)
    list(APPEND package_tools GRADEBOOK_UNZIP GRADEBOOK_SYSTEM_PYTHON GRADEBOOK_MAKENSIS)
    find_program(GRADEBOOK_MAKENSIS makensis)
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
  set(deb ${PROJECT_BINARY_DIR}/${PROJECT_NAME}_${PROJECT_VERSION}_amd64.deb)
  set(tgz ${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}-Linux.tar.gz)
  add_test(NAME packages.make COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target package)
  # Making the Linux packages builds everything first, the Windows build
  # included: never at the same time as making the Windows packages.
  set_tests_properties(packages.make PROPERTIES FIXTURES_SETUP linux_packages
                       RESOURCE_LOCK windows_build_dir)
  add_test(NAME packages.man_english COMMAND ${check_package} man
           ${PROJECT_SOURCE_DIR}/docs/man/gradebook.1)
  add_test(NAME packages.man_chinese COMMAND ${check_package} man
           ${PROJECT_SOURCE_DIR}/docs/man/gradebook.zh_CN.1 --chinese)
  add_test(NAME packages.deb COMMAND ${check_package} deb ${deb} ${PROJECT_VERSION})
  add_test(NAME packages.tgz COMMAND ${check_package} tgz ${tgz} ${PROJECT_VERSION})
  set_tests_properties(packages.deb packages.tgz PROPERTIES FIXTURES_REQUIRED linux_packages)

  if(GRADEBOOK_WINDOWS_EXE)
    set(windows_package ${PROJECT_BINARY_DIR}/windows/${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64)
    # A folder whose path has a space and Chinese characters, as a user's may.
    set(unzipped "${PROJECT_BINARY_DIR}/packages/解压 后的/")
    add_test(NAME windows.packages.make
             COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR}/windows --target package)
    add_test(NAME windows.packages.unzip COMMAND ${check_package} unzip ${windows_package}.zip
             ${unzipped})
    set_tests_properties(windows.packages.make PROPERTIES FIXTURES_SETUP windows_packages
                         RESOURCE_LOCK windows_build_dir)
    set_tests_properties(windows.packages.unzip PROPERTIES FIXTURES_SETUP windows_zip
                         FIXTURES_REQUIRED windows_packages)
    add_test(NAME windows.packages.version_resource COMMAND ${check_package} version
             ${unzipped}/${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64/gradebook.exe
             ${GRADEBOOK_SYSTEM_PYTHON} ${PROJECT_VERSION})
    add_test(NAME windows.packages.installer COMMAND ${check_package} installer
             ${windows_package}.exe ${GRADEBOOK_WINE} ${PROJECT_VERSION} ${GRADEBOOK_SYSTEM_PYTHON})
    set_tests_properties(windows.packages.version_resource PROPERTIES FIXTURES_REQUIRED windows_zip)
    # The installer's check again in a prefix of its own, made anew with
    # HOME a folder of grade books that must stay as they were.
    set(GRADEBOOK_WINE_PREFIX ${PROJECT_BINARY_DIR}/packages/home-check/wineprefix)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/wine.sh.in
                   ${PROJECT_BINARY_DIR}/generated/home-check/wine.sh @ONLY)
    file(COPY ${PROJECT_BINARY_DIR}/generated/home-check/wine.sh
         DESTINATION ${PROJECT_BINARY_DIR}/packages/home-check
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE)
    add_test(NAME windows.packages.installer_leaves_home COMMAND ${check_package} home
             ${windows_package}.exe ${PROJECT_BINARY_DIR}/packages/home-check/wine.sh
             ${PROJECT_VERSION} ${GRADEBOOK_SYSTEM_PYTHON})
    set_tests_properties(windows.packages.installer_leaves_home PROPERTIES
                         FIXTURES_REQUIRED windows_packages TIMEOUT 300)
    set_tests_properties(windows.packages.installer PROPERTIES
                         FIXTURES_REQUIRED "wine;windows_packages")
    # The Windows end-to-end tests below run the .exe from the .zip, as users get it.
    set(windows_exe_under_test
        ${unzipped}/${PROJECT_NAME}-${PROJECT_VERSION}-windows-x86_64/gradebook.exe)
    set(windows_fixtures "wine;windows_zip")
  endif()
endif()
