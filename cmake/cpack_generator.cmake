# Read by CPack once for each package it makes, with CPACK_GENERATOR naming
# that one: tells the install step (cmake/install.cmake) which it is for.
set(ENV{GRADEBOOK_CPACK_GENERATOR} "${CPACK_GENERATOR}")
