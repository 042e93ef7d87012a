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
# rpmbuild keeps its database in the home folder on Debian (~/.rpmdb) and
# opens it, making it when there is none, to check what the build needs;
# the package needs nothing of the user's, so rpmbuild gets a home of its
# own in the build.
if(CPACK_GENERATOR STREQUAL "RPM")
  list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build_dir)
  set(ENV{HOME} "${build_dir}/_CPack_Packages/rpmbuild-home")
  file(MAKE_DIRECTORY "$ENV{HOME}")
endif()
