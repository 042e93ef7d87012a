# Read by CPack once for each package it makes, with CPACK_GENERATOR naming
# that one: tells the install step (cmake/install.cmake) which it is for.
set(ENV{GRADEBOOK_CPACK_GENERATOR} "${CPACK_GENERATOR}")
# The Linux packages' layouts (cmake/install.cmake): the .tar.gz holds the
# program and its texts in one folder, the .deb adds its lintian override.
if(CPACK_GRADEBOOK_LINUX_LAYOUTS)
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build_dir)
  if(CPACK_GENERATOR STREQUAL "TGZ")
    set(CPACK_INSTALL_CMAKE_PROJECTS "${build_dir};gradebook;archive;/")
  elseif(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_INSTALL_CMAKE_PROJECTS "${build_dir};gradebook;ALL;/;${build_dir};gradebook;debian;/")
  endif()
endif()
