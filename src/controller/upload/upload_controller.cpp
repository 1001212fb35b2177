#include "controller/upload/upload_controller.h"

#include "platform/clock.h"
#include "service/qiniu_service.h"

#include <QPointer>

UploadController::~UploadController() = default;

void UploadController::onInit()
{
    refreshToken();
    m_tokenTimer = Clock::instance().createTimer(this);
    connect(m_tokenTimer, &Timer::timeout, this, [this] { refreshToken(); });
    m_tokenTimer->start(kTokenRefresh);
}

void UploadController::onClose()
{
    if (m_tokenTimer) {
        m_tokenTimer->stop();
        m_tokenTimer->deleteLater();
        m_tokenTimer = nullptr;
    }
}

QCoro::Task<> UploadController::refreshToken()
{
    QPointer<UploadController> self(this);
    const QString token = co_await QiniuService::getUploadKey();
    if (self)
        self->m_token = token;
}

bool UploadController::isRefreshing() const
{
    return m_tokenTimer && m_tokenTimer->isActive();
}
