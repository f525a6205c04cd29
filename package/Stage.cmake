# Lays out the package's files in one folder: cmake -P Stage.cmake with
#   -DSTAGE=folder -DPROGRAMS="a.exe;b.exe" -DGUIDE=source.txt -DGUIDE_NAME=name.txt
#   -DTEXTS="a.yml;b.yml"
# The programs are copied as built. The guide, kept in the repository as UTF-8 with LF
# line ends, is written in code page 936 with CRLF line ends, so that Notepad on a Chinese
# Windows shows it. The TEXTS (UTF-8, as Prometheus, Alertmanager and Grafana read them;
# their Chinese texts stay UTF-8) get CRLF line ends for the same Notepad. SHA256SUMS
# lists the other files in sha256sum's format.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
set(names)
foreach(program ${PROGRAMS})
  file(COPY ${program} DESTINATION ${STAGE})
  get_filename_component(name ${program} NAME)
  list(APPEND names ${name})
endforeach()

file(READ ${GUIDE} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${STAGE}/guide.utf8 "${text}")
execute_process(COMMAND iconv -f UTF-8 -t GBK ${STAGE}/guide.utf8 -o ${STAGE}/${GUIDE_NAME}
                RESULT_VARIABLE failed)
file(REMOVE ${STAGE}/guide.utf8)
if(failed)
  message(FATAL_ERROR "the guide ${GUIDE} does not convert to code page 936")
endif()
list(APPEND names ${GUIDE_NAME})

foreach(source ${TEXTS})
  get_filename_component(name ${source} NAME)
  file(READ ${source} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${STAGE}/${name} "${text}")
  list(APPEND names ${name})
endforeach()

set(sums "")
foreach(name ${names})
  file(SHA256 ${STAGE}/${name} hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${STAGE}/SHA256SUMS "${sums}")
