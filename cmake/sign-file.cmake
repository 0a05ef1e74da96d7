# Signs one Windows program file in place with osslsigncode (Authenticode,
# SHA-256), when a certificate and its key are given in the environment of
# the build; without them it leaves the file as it is and says so.
#   cmake -DFILE=<file.exe> -P cmake/sign-file.cmake
# Environment:
#   QUILLBOX_SIGN_CERT           the certificate (PEM or DER; a chain may follow it in a PEM file)
#   QUILLBOX_SIGN_KEY            its private key (PEM or DER)
#   QUILLBOX_SIGN_PASSWORD_FILE  optional: a file holding the key's password
#   QUILLBOX_SIGN_TIMESTAMP_URL  optional: an RFC 3161 time-stamping service,
#                                so the signature outlives the certificate
if(NOT FILE)
  message(FATAL_ERROR "sign-file.cmake: give the file to sign as -DFILE=...")
endif()
set(cert "$ENV{QUILLBOX_SIGN_CERT}")
set(key "$ENV{QUILLBOX_SIGN_KEY}")
if(cert STREQUAL "" AND key STREQUAL "")
  message(STATUS "Not signed (QUILLBOX_SIGN_CERT and QUILLBOX_SIGN_KEY are not set): ${FILE}")
  return()
endif()
if(cert STREQUAL "" OR key STREQUAL "")
  message(FATAL_ERROR "To sign, set both QUILLBOX_SIGN_CERT and QUILLBOX_SIGN_KEY")
endif()
foreach(given cert key)
  if(NOT EXISTS "${${given}}")
    message(FATAL_ERROR "The signing ${given} ${${given}} does not exist")
  endif()
endforeach()
find_program(OSSLSIGNCODE osslsigncode)
if(NOT OSSLSIGNCODE)
  message(FATAL_ERROR "osslsigncode was not found: install it (Debian's osslsigncode) to sign")
endif()
set(arguments sign -certs "${cert}" -key "${key}" -h sha256 -n Quillbox)
if(NOT "$ENV{QUILLBOX_SIGN_PASSWORD_FILE}" STREQUAL "")
  list(APPEND arguments -readpass "$ENV{QUILLBOX_SIGN_PASSWORD_FILE}")
endif()
if(NOT "$ENV{QUILLBOX_SIGN_TIMESTAMP_URL}" STREQUAL "")
  list(APPEND arguments -ts "$ENV{QUILLBOX_SIGN_TIMESTAMP_URL}")
endif()
set(signed "${FILE}.signed")
file(REMOVE "${signed}")
execute_process(COMMAND ${OSSLSIGNCODE} ${arguments} -in "${FILE}" -out "${signed}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  file(REMOVE "${signed}")
  message(FATAL_ERROR "osslsigncode could not sign ${FILE}:\n${output}")
endif()
file(RENAME "${signed}" "${FILE}")
message(STATUS "Signed: ${FILE}")
