# The check that the folders under src/ depend on each other one way only
# (scripts/check-folder-deps.py): the libraries of `folders`, their sources, the libraries of
# ours and the Qt modules each links are written to a table at configure time; the check reads
# every include and forward declaration against it on each build and fails the build on one that
# reaches up, or on a Qt header or class (a widget in the interpreter, say) of a module the
# library does not link. The forward declarations listed in folder-dependencies-allowed.txt
# beside this file are warnings until the change that removes them lands.
function(patchloom_check_folder_dependencies)
  set(source_root ${PROJECT_SOURCE_DIR}/src)
  set(table_text "")
  set(libraries "")
  foreach(folder IN LISTS ARGV)
    get_property(targets DIRECTORY ${source_root}/${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND libraries ${target})
        set(folder_of_${target} ${folder})
      endif()
    endforeach()
  endforeach()
  foreach(target IN LISTS libraries)
    get_target_property(type ${target} TYPE)
    set(sources "")
    set(links "")
    set(qt_modules "")
    if(type STREQUAL "STATIC_LIBRARY")
      get_target_property(target_dir ${target} SOURCE_DIR)
      get_target_property(all_sources ${target} SOURCES)
      foreach(source IN LISTS all_sources)
        if(NOT IS_ABSOLUTE ${source})
          set(source ${target_dir}/${source})
        endif()
        file(RELATIVE_PATH source ${source_root} ${source})
        list(APPEND sources ${source})
      endforeach()
      get_target_property(all_links ${target} LINK_LIBRARIES)
    else()
      get_target_property(all_links ${target} INTERFACE_LINK_LIBRARIES)
    endif()
    foreach(link IN LISTS all_links)
      if(link IN_LIST libraries)
        list(APPEND links ${link})
      elseif(link MATCHES "^Qt6::(.+)$")
        list(APPEND qt_modules ${CMAKE_MATCH_1})
      endif()
    endforeach()
    string(APPEND table_text
      "${target}\t${folder_of_${target}}\t${sources}\t${links}\t${qt_modules}\n")
  endforeach()
  # Where each Qt module's headers are, so that the check knows which module an include is of.
  set(qt_module_args "")
  foreach(module IN ITEMS Core Sql Widgets Gui)
    get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS dirs)
      if(dir MATCHES "/Qt${module}$")
        list(APPEND qt_module_args --qt-module ${module}=${dir})
      endif()
    endforeach()
  endforeach()
  set(table ${PROJECT_BINARY_DIR}/folder-dependencies.txt)
  file(WRITE ${table} "${table_text}")
  add_custom_target(folder_dependencies ALL
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-folder-deps.py
      --table ${table} --source-dir ${source_root} ${qt_module_args}
      --allowed ${PROJECT_SOURCE_DIR}/cmake/folder-dependencies-allowed.txt
    COMMENT "Checking that no folder includes or declares a class of one above it"
    VERBATIM)
endfunction()
