#pragma once

#include "protocol/credentials.h"
#include "model/camera/helpdesk_credentials.h"
#include "model/load_state.h"

#include <optional>

/// The signed-in customer's two records, each loading until read from the store.
struct UserState
{
    LoadState<Credentials> credentials;
    LoadState<HelpdeskCredentials> helpdeskCredentials;

    /// A new state in which each given field replaces the old one.
    UserState copyWith(std::optional<LoadState<Credentials>> credentials = std::nullopt,
        std::optional<LoadState<HelpdeskCredentials>> helpdeskCredentials = std::nullopt) const
    {
        return UserState{credentials ? std::move(*credentials) : this->credentials,
            helpdeskCredentials ? std::move(*helpdeskCredentials) : this->helpdeskCredentials};
    }

    /// The camera servers' login; throws OrvantoError "No credentials" when there is none.
    const Credentials &requireCredentials() const;
};
