# What `cmake --install` puts where, and the packages CPack makes of it
# (`cmake --build BUILD --target package`): a .deb, an .rpm and a .tar.gz
# from the Linux release build, a .zip and an installer from the MinGW build.
include(GNUInstallDirs)

set(guide ${PROJECT_SOURCE_DIR}/docs/使用说明.md)
if(WIN32)
  # Everything in one folder beside the .exe, as Windows users expect, the
  # texts made for Notepad: the guide as plain text, a short README.txt.
  set(windows_texts ${PROJECT_BINARY_DIR}/windows_texts)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(windows_arch x86_64)
    set(windows_bits 64)
  else()
    set(windows_arch x86)
    set(windows_bits 32)
  endif()
  configure_file(packaging/windows/README.txt.in ${PROJECT_BINARY_DIR}/generated/README.txt @ONLY)
  add_custom_command(
    OUTPUT ${windows_texts}/使用说明.txt ${windows_texts}/LICENSE.txt ${windows_texts}/README.txt
    COMMAND ${CMAKE_COMMAND} -DINPUT=${guide} -DOUTPUT=${windows_texts}/使用说明.txt
            -P ${PROJECT_SOURCE_DIR}/cmake/guide_text.cmake
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/LICENSE
            -DOUTPUT=${windows_texts}/LICENSE.txt -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_BINARY_DIR}/generated/README.txt
            -DOUTPUT=${windows_texts}/README.txt -DBOM=ON -P ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake
    DEPENDS ${guide} ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_BINARY_DIR}/generated/README.txt
            ${PROJECT_SOURCE_DIR}/cmake/windows_text.cmake ${PROJECT_SOURCE_DIR}/cmake/guide_text.cmake
    COMMENT "Making the guide, the license and the README for Windows")
  add_custom_target(gradebook_windows_texts ALL
                    DEPENDS ${windows_texts}/使用说明.txt ${windows_texts}/LICENSE.txt
                            ${windows_texts}/README.txt)
  install(TARGETS gradebook RUNTIME DESTINATION .)
  install(FILES ${windows_texts}/使用说明.txt ${windows_texts}/LICENSE.txt ${windows_texts}/README.txt
          DESTINATION .)
else()
  install(TARGETS gradebook RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES docs/man/gradebook.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES docs/man/gradebook.zh_CN.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1
          RENAME gradebook.1)
  # A users' README for each layout, from one template: what is where, and
  # how to run the program.
  set(readme_files "本程序的文件：
  /usr/bin/gradebook                     程序本身
  /usr/share/doc/gradebook/使用说明.md   使用说明
  man gradebook                          手册页（中文环境下显示中文）")
  set(readme_command gradebook)
  set(readme_path "")
  configure_file(packaging/linux/README.txt.in ${PROJECT_BINARY_DIR}/generated/installed/README.txt @ONLY)
  set(readme_files "本文件夹中：
  gradebook            程序本身
  使用说明.md          使用说明
  gradebook.zh_CN.1    中文手册页：man -l gradebook.zh_CN.1
  gradebook.1          英文手册页：man -l gradebook.1
  LICENSE              许可证（MIT）")
  set(readme_command /解压的路径/gradebook)
  set(readme_path "若想在任何文件夹中直接输入
gradebook 运行，可把它复制到 ~/.local/bin 或 /usr/local/bin。")
  configure_file(packaging/linux/README.txt.in ${PROJECT_BINARY_DIR}/generated/archive/README.txt @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/generated/installed/README.txt ${guide}
          packaging/debian/copyright packaging/debian/changelog
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Debian wants man pages and the changelog compressed (gzip -9n: no name,
  # no time, so the compressed files are the same bytes every time), RPM
  # the man pages. CPack runs the install in its own process, after
  # cmake/cpack_generator.cmake has named the package being made.
  set(mandir ${CMAKE_INSTALL_MANDIR})
  set(docdir ${CMAKE_INSTALL_DOCDIR})
  install(CODE "
    set(compressed \"\")
    if(\"\$ENV{GRADEBOOK_CPACK_GENERATOR}\" MATCHES \"^(DEB|RPM)$\")
      set(compressed ${mandir}/man1/gradebook.1 ${mandir}/zh_CN/man1/gradebook.1)
    endif()
    if(\"\$ENV{GRADEBOOK_CPACK_GENERATOR}\" STREQUAL \"DEB\")
      list(APPEND compressed ${docdir}/changelog)
    endif()
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    foreach(file \${compressed})
      execute_process(COMMAND gzip -9nf \"\${root}/\${file}\" RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR \"gzip \${root}/\${file} failed\")
      endif()
    endforeach()")
  # Only in the .deb (cmake/cpack_generator.cmake adds the component).
  install(FILES packaging/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME gradebook COMPONENT debian EXCLUDE_FROM_ALL)
  # The .tar.gz instead: one folder with everything beside the program, for
  # a user who unpacks it anywhere.
  install(TARGETS gradebook RUNTIME DESTINATION . COMPONENT archive EXCLUDE_FROM_ALL)
  install(FILES LICENSE ${guide} docs/man/gradebook.1 docs/man/gradebook.zh_CN.1
          ${PROJECT_BINARY_DIR}/generated/archive/README.txt DESTINATION . COMPONENT archive
          EXCLUDE_FROM_ALL)
endif()

set(CPACK_PACKAGE_NAME gradebook)
set(CPACK_PACKAGE_VENDOR "The gradebook authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console grade book of students' C-language scores")
# The address of the project's commits.
set(CPACK_PACKAGE_CONTACT "Gradebook Maintainers <maintainers@users.noreply.c-seed-b362faa5.example>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_generator.cmake)
set(CPACK_SOURCE_GENERATOR "")

if(WIN32)
  # gradebook-1.0.0-windows-x86_64 and gradebook-1.0.0-windows-x86: the .zip
  # holds one folder of that name, the installer is named so too.
  set(CPACK_SYSTEM_NAME windows-${windows_arch})
  if(windows_arch STREQUAL "x86_64")
    set(CPACK_NSIS_GRADEBOOK_TARGET amd64-unicode)
  else()
    set(CPACK_NSIS_GRADEBOOK_TARGET x86-unicode)
  endif()
  set(CPACK_NSIS_GRADEBOOK_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/gradebook.ico)
  set(CPACK_GENERATOR ZIP)
  find_program(GRADEBOOK_MAKENSIS makensis)
  if(GRADEBOOK_MAKENSIS)
    list(APPEND CPACK_GENERATOR NSIS)
    set(CPACK_NSIS_EXECUTABLE ${GRADEBOOK_MAKENSIS})
    # Our own installer script (packaging/windows/NSIS.template.in): one
    # user, no administrator, a working folder in Documents.
    list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
  else()
    list(APPEND left_out "the installer (makensis not found: apt-get install nsis)")
  endif()
elseif(GRADEBOOK_LINUX_RELEASE)
  # The release program, static (cmake/linux_release.cmake): it depends on
  # no package, so the .deb and the .rpm name none.
  set(CPACK_SYSTEM_NAME ${GRADEBOOK_RELEASE_SYSTEM})
  # The compilers' names and versions, which the packages' strip keeps, as
  # Debian's dh_strip does not.
  add_custom_command(TARGET gradebook POST_BUILD
                     COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:gradebook>)
  set(CPACK_GRADEBOOK_LINUX_LAYOUTS ON)
  set(CPACK_GENERATOR DEB TGZ)
  find_program(GRADEBOOK_RPMBUILD rpmbuild)
  if(GRADEBOOK_RPMBUILD)
    list(APPEND CPACK_GENERATOR RPM)
  else()
    list(APPEND left_out "the .rpm (rpmbuild not found: apt-get install rpm)")
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
  if(GRADEBOOK_DEB_ARCH)
    # Cross-built: not the architecture that dpkg and rpm would name.
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${GRADEBOOK_DEB_ARCH})
    set(CPACK_RPM_PACKAGE_ARCHITECTURE ${GRADEBOOK_RPM_ARCH})
  endif()
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Gradebook Maintainers <maintainers@users.noreply.c-seed-b362faa5.example>")
  # The synopsis is the summary; CPack indents these lines under it.
  set(CPACK_PACKAGE_DESCRIPTION
      "A grade book for teachers and students, in Simplified Chinese, that runs
in a terminal. Each run shows a menu and does one thing: add a student's
number, name, score and time; list the grade book; change one student's
score; look one student up by number or name; or show the students by
score band. The grade book is the file out.txt, in GBK, in the directory
the program is started in; a changed copy is written to out.dat.")
  # RPM's summary starts with a capital, Debian's synopsis does not.
  set(CPACK_RPM_PACKAGE_SUMMARY "Console grade book of students' C-language scores")
  set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_RPM_PACKAGE_LICENSE MIT)
  set(CPACK_RPM_PACKAGE_GROUP Applications/Education)
  # No URL: the project has no web site (the README says how to reach the
  # maintainers, at the contact address).
  # The build time and the files' dates from SOURCE_DATE_EPOCH (the commit's
  # time, set by packaging/release.sh), and no build machine's name: the
  # same commit makes the same .rpm anywhere.
  set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${CPACK_PACKAGE_CONTACT}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost reproducible")
  # The distribution's own package (filesystem) owns the man pages' folders.
  set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
      /usr/share/man /usr/share/man/man1 /usr/share/man/zh_CN /usr/share/man/zh_CN/man1)
else()
  # A developer's build, dynamic: its program is for this machine only, and
  # the packages come from the release build.
  return()
endif()
include(CPack)
