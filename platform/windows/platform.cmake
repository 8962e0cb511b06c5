# The Windows implementation of platform/: Win32 and the system DLLs only.
nimbra_folder_library(nimbra_platform ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(nimbra_platform PUBLIC shell32 ole32 advapi32)
# HTTP(S) requests.
target_link_libraries(nimbra_platform PUBLIC winhttp)
# Checking the updater's Authenticode signature and its signer.
target_link_libraries(nimbra_platform PUBLIC wintrust crypt32)
