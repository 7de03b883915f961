#include "view_model/state_container.h"

#include "view_model/user_view_model.h"

StateContainer::StateContainer(QObject *parent)
    : QObject(parent)
{
}

StateContainer::~StateContainer()
{
    // A fetch in flight resumes now, failed, on its view model, rather than never (its frame
    // lost) or after the view model has gone.
    m_siteRequests.abortAll();
}

UserViewModel *StateContainer::userViewModel()
{
    if (!m_userViewModel) {
        m_userViewModel = new UserViewModel(this);
        // A sign-in starts from the new account's data only.
        connect(m_userViewModel, &UserViewModel::signedIn, this, [this] {
            if (m_camerasViewModel)
                m_camerasViewModel->forget();
        });
    }
    return m_userViewModel;
}

std::shared_ptr<CamerasRepository> StateContainer::camerasRepository()
{
    if (!m_camerasRepository)
        m_camerasRepository = std::make_shared<CamerasRepository>(
            CamerasRepository::configurationClient().within(m_siteRequests));
    return m_camerasRepository;
}

CamerasViewModel *StateContainer::camerasViewModel()
{
    if (!m_camerasViewModel)
        m_camerasViewModel = new CamerasViewModel(camerasRepository(), this);
    return m_camerasViewModel;
}

CameraViewModel *StateContainer::cameraViewModel(const std::shared_ptr<const CameraState> &key)
{
    Q_ASSERT(key);
    CameraEntry &entry = m_cameraViewModels[key.get()];
    if (!entry.viewModel) {
        entry.key = key;
        entry.viewModel = new CameraViewModel(key, KeyValueStore::instance(), this);
    }
    return entry.viewModel;
}

ModalViewModel *StateContainer::modalViewModel()
{
    if (!m_modalViewModel)
        m_modalViewModel = new ModalViewModel(this);
    return m_modalViewModel;
}
