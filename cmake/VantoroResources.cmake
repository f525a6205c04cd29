# vantoro_add_resources(TARGET RC_FILE [DEPENDS files...])
# Compiles a UTF-8 resource script as code page 936: a GBK copy of the script goes
# through windres -c 936, and the object joins TARGET's sources. The script's own folder
# and res/ are on the include path; the build folder of the script's folder too, for
# generated files such as icons.
function(vantoro_add_resources target rc)
  cmake_parse_arguments(R "" "" "DEPENDS" ${ARGN})
  get_filename_component(rc_abs ${rc} ABSOLUTE)
  get_filename_component(rc_dir ${rc_abs} DIRECTORY)
  get_filename_component(rc_name ${rc_abs} NAME_WE)
  set(gbk ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}.gbk.rc)
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}.res.o)
  add_custom_command(OUTPUT ${obj}
    COMMAND iconv -f UTF-8 -t GBK ${rc_abs} -o ${gbk}
    COMMAND ${CMAKE_RC_COMPILER} -c 936 -I ${rc_dir} -I ${CMAKE_SOURCE_DIR}/res
            -I ${CMAKE_CURRENT_BINARY_DIR} -I ${CMAKE_BINARY_DIR}/res -O coff -i ${gbk} -o ${obj}
    DEPENDS ${rc_abs} ${R_DEPENDS}
    COMMENT "Resources ${rc_name} (code page 936)")
  target_sources(${target} PRIVATE ${obj})
endfunction()

# vantoro_add_manifest(TARGET MANIFEST): puts an application manifest into TARGET as
# resource 1 of type 24, the one Windows reads when it starts the program. The manifest
# asks for an execution level (requireAdministrator for the program that drives the
# hardware, asInvoker for the others) in the asm.v2 namespace, the form Windows XP SP3's
# loader accepts (it ignores the level; Vista and later read it), and lists the Windows
# versions the program supports. @VANTORO_MANIFEST_ARCH@ becomes the architecture.
function(vantoro_add_manifest target manifest)
  if(VANTORO_ARCH STREQUAL "i686")
    set(VANTORO_MANIFEST_ARCH x86)
  else()
    set(VANTORO_MANIFEST_ARCH amd64)
  endif()
  get_filename_component(name ${manifest} NAME)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name})
  configure_file(${manifest} ${out} @ONLY)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_manifest.rc)
  file(WRITE ${rc} "1 24 \"${out}\"\n")
  set(obj ${CMAKE_CURRENT_BINARY_DIR}/${target}_manifest.res.o)
  add_custom_command(OUTPUT ${obj}
    COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${rc} -o ${obj}
    DEPENDS ${rc} ${out}
    COMMENT "Manifest of ${target}")
  target_sources(${target} PRIVATE ${obj})
endfunction()
