# Copies each of FILES (names in SOURCE_DIR, separated by ';' or ',') into TARGET_DIR unless a
# file of that name is there already: the copy next to the program belongs to its user, who may
# have edited it, and a build never writes over it.
string(REPLACE "," ";" _files "${FILES}")
foreach(_file IN LISTS _files)
  if(NOT EXISTS "${TARGET_DIR}/${_file}")
    file(COPY "${SOURCE_DIR}/${_file}" DESTINATION "${TARGET_DIR}")
  endif()
endforeach()
