# Phone numbers are parsed and checked per country by libphonenumber.
target_link_libraries(palvo_app PRIVATE ${PHONENUMBER_LIBRARY})
