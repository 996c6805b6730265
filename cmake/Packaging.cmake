# Installation into /usr and the Debian package built by CPack:
#   cmake --build build --target package   ->   build/velkor_<version>_amd64.deb
# The programs go to /usr/bin, the schema files and help to /usr/share/velkor
# (found there relative to the program folder, see core/shipped_files.h),
# desktop entries, icon, AppStream metainfo, man pages and the Debian
# copyright and changelog to their usual places.
include(GNUInstallDirs)
set(VELKOR_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/velkor)

set(VELKOR_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VELKOR_GENERATED_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${VELKOR_GENERATED_DIR})

install(TARGETS velkor Linkwerk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/conf/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velkor/conf)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/velkor/help)
install(FILES ${VELKOR_PACKAGING_DIR}/net.fennick.Velkor.desktop ${VELKOR_PACKAGING_DIR}/net.fennick.Linkwerk.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELKOR_PACKAGING_DIR}/velkor.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${VELKOR_PACKAGING_DIR}/velkor.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

configure_file(${VELKOR_PACKAGING_DIR}/net.fennick.Velkor.metainfo.xml
               ${VELKOR_GENERATED_DIR}/net.fennick.Velkor.metainfo.xml @ONLY)
install(FILES ${VELKOR_GENERATED_DIR}/net.fennick.Velkor.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VELKOR_PACKAGING_DIR}/copyright DESTINATION ${VELKOR_DOC_DIR})

# Man pages and the changelog are installed compressed, without time stamps.
set(compressed)
foreach(source velkor.1 Linkwerk.1 changelog)
  configure_file(${VELKOR_PACKAGING_DIR}/${source} ${VELKOR_GENERATED_DIR}/${source} @ONLY)
  add_custom_command(OUTPUT ${VELKOR_GENERATED_DIR}/${source}.gz
                     COMMAND gzip -9nf -k ${VELKOR_GENERATED_DIR}/${source}
                     DEPENDS ${VELKOR_GENERATED_DIR}/${source}
                     COMMENT "Compressing ${source}")
  list(APPEND compressed ${VELKOR_GENERATED_DIR}/${source}.gz)
endforeach()
add_custom_target(velkor_compressed_docs ALL DEPENDS ${compressed})
install(FILES ${VELKOR_GENERATED_DIR}/velkor.1.gz ${VELKOR_GENERATED_DIR}/Linkwerk.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VELKOR_GENERATED_DIR}/changelog.gz DESTINATION ${VELKOR_DOC_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkor)
set(CPACK_PACKAGE_VENDOR Fennick-Net)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Fennick-Net <velkor@fennick-net.de>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "working-time recording and settlement")
set(CPACK_PACKAGE_DESCRIPTION "Velkor records and settles the working time of an organisation's
employees: day entries with up to three working blocks or an absence,
breaks, weekly plans, working-time accounts with closed periods, holidays,
surcharges, rights profiles and printed overviews, with a German user
interface. Data lives in an embedded database, in MariaDB/MySQL or in
SQL Server; the setup tool QX Linkwerk configures the connection.")
# Shared libraries from dpkg-shlibdeps; the database drivers are plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The directory library is opened when needed, so dpkg-shlibdeps does not see
# it: its package is named after its SONAME (libldap-2.5.so.0 -> libldap-2.5-0).
if(VELKOR_LDAP_SONAME MATCHES "^(lib.*[0-9])\\.so\\.([0-9]+)$")
  set(velkor_ldap_package "${CMAKE_MATCH_1}-${CMAKE_MATCH_2}")
elseif(VELKOR_LDAP_SONAME MATCHES "^(lib.*)\\.so\\.([0-9]+)$")
  set(velkor_ldap_package "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
else()
  message(FATAL_ERROR "No package name for ${VELKOR_LDAP_SONAME}.")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, qt6-translations-l10n, ${velkor_ldap_package}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-mysql, libqt6sql6-odbc")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tdsodbc, mariadb-server")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
