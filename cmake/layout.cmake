# The build tree has the shape of an installation (bin, lib, share/qvimport), so the program finds its data in both.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)
set(QV_DATA_DIR ${PROJECT_BINARY_DIR}/share/qvimport)
set(QV_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${QV_DATA_DIR})
install(DIRECTORY ${QV_DATA_DIR} DESTINATION share)

# Sets `result` to the sources in and below `folder`, without those whose path matches EXCLUDE.
function(qv_sources result folder)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "EXCLUDE" "")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.cpp)
    if(arg_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX ${arg_EXCLUDE})
    endif()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Makes the library qv_<folder>, which may include the folders named after USES.
function(qv_folder folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXCLUDE" "USES")
    qv_sources(sources ${folder} EXCLUDE "${arg_EXCLUDE}")
    list(TRANSFORM arg_USES PREPEND qv_)
    if(NOT sources)
        add_library(qv_${folder} INTERFACE)
        target_link_libraries(qv_${folder} INTERFACE ${arg_USES})
        return()
    endif()
    add_library(qv_${folder} STATIC ${sources})
    target_include_directories(qv_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(qv_${folder} PUBLIC ${arg_USES})
endfunction()
