# Writes OUTPUT, a C++ source defining form::NAME as a std::string_view of the text of INPUT.
file(READ "${INPUT}" text)
get_filename_component(source "${INPUT}" NAME)
set(delimiter "formbars_text")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds the raw-string delimiter ${delimiter}")
endif()
file(WRITE "${OUTPUT}"
     "// Generated from ${source}; edit that file instead.\n"
     "#include <string_view>\n\n"
     "namespace form {\n\n"
     "extern const std::string_view ${NAME};\n"
     "const std::string_view ${NAME} = R\"${delimiter}(${text})${delimiter}\";\n\n"
     "}  // namespace form\n")
