# The Debian package, built by `cpack` in a build folder: arvelle_<version>_<arch>.deb,
# installing under /usr what `cmake --install` installs. The libraries the programs link
# come from dpkg-shlibdeps; what they load at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME arvelle)
set(CPACK_PACKAGE_VENDOR "The Arvelle developers")
set(CPACK_PACKAGE_CONTACT "The Arvelle developers <developers@arvelle.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bolt forces on a pitch circle")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.arvelle.example.org)
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Arvelle is for engineers who lay out a ring of bolts on a pitch circle, such
as the anchor bolts of a column base plate or the bolts of a flange. From the
pitch diameter, the number of bolts, the angle of the first bolt, an axial
force and two bending moments it lists every bolt's angle, coordinates,
squared coordinates and axial force, plots the bolt positions and saves the
table into an Excel 97-2003 workbook.
.
The package holds the desktop program Arvelle and arvelle-calc, which runs
the same calculation on the command line.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window-system plugins at run time, and the drawings name DejaVu fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
# The Tahoma the window's layout was measured with; DejaVu stands in without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
