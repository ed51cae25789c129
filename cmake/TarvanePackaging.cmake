# The Debian package of the editor (CPack DEB): what `cmake --install`
# installs, under /usr, with the dependencies dpkg-shlibdeps finds in the
# executable and its modules, and the Qt QML modules the window imports at
# run time, which no library dependency names. Built by
#   cmake --build <build> --target package
# (README: "A Debian package").

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvane)
set(CPACK_PACKAGE_VENDOR "Tarvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tarvane developers <developers@tarvane.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video editor with an AI editing assistant")
set(CPACK_PACKAGE_DESCRIPTION
  "Tarvane is a desktop video editor: video, audio and images on a multi-track
timeline, a live preview, and H.264/AAC MP4 exports, from the window or from
the command line without a display. Its assistant turns plain-language
instructions into edit plans through any OpenAI-compatible chat endpoint.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-shapes, qml6-module-qtquick-templates, qml6-module-qtquick-window, qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, qml6-module-qt5compat-graphicaleffects, qt6-qpa-plugins, mesa-vulkan-drivers | vulkan-icd")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# What Debian asks of every package: its copyright and its changelog,
# compressed to the most.
include(GNUInstallDirs)
set(tarvane_changelog ${CMAKE_BINARY_DIR}/debian/changelog)
string(TIMESTAMP tarvane_build_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${tarvane_changelog} "tarvane (${PROJECT_VERSION}) unstable; urgency=medium

  * Built from the Tarvane sources.

 -- ${CPACK_PACKAGE_CONTACT}  ${tarvane_build_date}
")
execute_process(COMMAND gzip -9nf ${tarvane_changelog} RESULT_VARIABLE gzip_failed)
if(gzip_failed)
  message(FATAL_ERROR "gzip could not compress ${tarvane_changelog}")
endif()
install(FILES ${tarvane_changelog}.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarvane)
install(FILES ${CMAKE_SOURCE_DIR}/app/tarvane/install/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tarvane)

include(CPack)
