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
