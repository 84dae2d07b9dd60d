# The in-house library as an installed CMake package: find_package(KestovaLib 0.1 CONFIG REQUIRED)
# gives the same KestovaLib::<Module> targets the game links here. Headers keep their paths under
# include/KestovaLib (#include "lib/localization/LocalizedText.h"); what a module keeps in
# internal/ is its own and is not installed.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KESTOVALIB_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/KestovaLib)
set(KESTOVALIB_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KestovaLib)

get_property(kestova_targets GLOBAL PROPERTY KESTOVALIB_TARGETS)
install(TARGETS ${kestova_targets} EXPORT KestovaLibTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${KESTOVALIB_INCLUDE_DIR})
install(EXPORT KestovaLibTargets NAMESPACE KestovaLib:: DESTINATION ${KESTOVALIB_CMAKE_DIR})

# Each module's public headers, folder by folder.
foreach(dir engine backends/headless backends/sqlite backends/sdl lib/utils lib/localization lib/ui lib/ads
            input extensions sdk/ads sdk/consent sdk/sim)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${KESTOVALIB_INCLUDE_DIR}/${dir}
          FILES_MATCHING PATTERN "*.h" PATTERN "internal" EXCLUDE)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/lib/Version.h DESTINATION ${KESTOVALIB_INCLUDE_DIR}/lib)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KestovaLibConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/KestovaLibConfig.cmake
                              INSTALL_DESTINATION ${KESTOVALIB_CMAKE_DIR})
# Below 1.0 a minor version may change the surface: 0.1 is found by a game asking for 0.1 only.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KestovaLibConfigVersion.cmake
                                 VERSION ${KESTOVALIB_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KestovaLibConfig.cmake ${PROJECT_BINARY_DIR}/KestovaLibConfigVersion.cmake
        DESTINATION ${KESTOVALIB_CMAKE_DIR})
