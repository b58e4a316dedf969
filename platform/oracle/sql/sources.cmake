# Sources of the SQL front end, relative to platform/oracle/. Included by
# platform/oracle/CMakeLists.txt into the platform_oracle library.
set(ORACLE_SQL_SOURCES
  sql/Lexer.cpp
  sql/Parser.cpp
  sql/Translator.cpp
  sql/Values.cpp
  sql/Functions.cpp
)

# The fuzz target (clang only), see scripts/fuzz.
if(ZELOR_FUZZ)
  add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/../fuzz ${CMAKE_CURRENT_BINARY_DIR}/fuzz)
endif()
