# The Debian package, made by `cpack -G DEB` in the build folder from the install rules; its
# library dependencies come from dpkg-shlibdeps. Included by the top-level list before CPack.
set(CPACK_PACKAGE_NAME ravenmoor)
set(CPACK_PACKAGE_VENDOR "The Ravenmoor developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text adventure against the clock")
# Wrapped by hand: the package's description keeps its lines as they are given.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "You have tracked the creature that killed your sister down into the tunnels"
  "under the city. From the moment you press a key after the introduction you"
  "have ten minutes of real time to find where it sleeps and finish it with the"
  "wooden stake you carry."
  ""
  "The game runs in a window on its own text console of 80 by 30 character cells"
  "in 16 colours and is played with the keyboard alone.")
set(CPACK_PACKAGE_CONTACT ${RAVENMOOR_PACKAGE_CONTACT})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES TRUE)
# Debian's directory modes, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
