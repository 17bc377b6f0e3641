# Where `cmake --install` puts things. Two layouts, each an install component:
#   portable  a self-contained folder (the default): DIR/Morv with its help page and icon
#             beside it, Morv.ini written beside it too, the desktop entry and the AppStream
#             metainfo under DIR/share;
#   fhs       the usual Linux layout under the prefix (/usr/local, /usr for the Debian package):
#             bin/, share/morv/help/, share/icons/hicolor/, share/applications/, share/metainfo/,
#             share/doc/morv/; Morv.ini then goes to each user's ~/.config/morv/.
# -DMORV_INSTALL_LAYOUT picks what a plain `cmake --install` does; the other layout stays
# available with `cmake --install <build> --component <layout>` (CPack uses --component fhs).
# Both honour DESTDIR.
set(MORV_INSTALL_LAYOUT portable CACHE STRING "What `cmake --install` lays out: portable or fhs")
set_property(CACHE MORV_INSTALL_LAYOUT PROPERTY STRINGS portable fhs)
if(NOT MORV_INSTALL_LAYOUT MATCHES "^(portable|fhs)$")
    message(FATAL_ERROR "MORV_INSTALL_LAYOUT must be portable or fhs, not ${MORV_INSTALL_LAYOUT}")
endif()

# The application id: desktop entry, metainfo, icon names, and the window's desktop file name.
set(MORV_APP_ID io.morv.morv)
# Installed directories are 0755 whatever the umask: a package must not carry others.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# install() arguments that put a rule into `layout`'s component, and out of a plain install
# unless it is the chosen layout.
function(morv_layout_arguments layout out)
    set(arguments COMPONENT ${layout})
    if(NOT layout STREQUAL MORV_INSTALL_LAYOUT)
        list(APPEND arguments EXCLUDE_FROM_ALL)
    endif()
    set(${out} ${arguments} PARENT_SCOPE)
endfunction()

# Installs a program in both layouts: the folder's top in one, bin/ in the other.
function(morv_install_program target)
    morv_layout_arguments(portable portable)
    morv_layout_arguments(fhs fhs)
    install(TARGETS ${target} RUNTIME DESTINATION . ${portable})
    install(TARGETS ${target} RUNTIME DESTINATION bin ${fhs})
endfunction()
